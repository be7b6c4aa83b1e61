#pragma once

#include <QList>
#include <QString>

#include <optional>

// Which output device the sound goes to, decided from what the user chose and what the sound
// server has now. Pure functions: the sound server client and the menu only carry them out.

struct OutputDevice
{
    QString name;         // the sound server's own name of the device, as kept and given on the command line
    QString description;  // what the user sees

    bool operator==(const OutputDevice &) const = default;
};
using OutputDevices = QList<OutputDevice>;

// The device chosen for this run. An empty name means the system default.
struct RunChoice
{
    QString deviceName;
    // Set when the command line named a device the sound server does not have.
    bool overrideUnknown = false;
};

// The command line's device wins for this run when the server has it; otherwise the kept one
// holds, which may itself be missing now and come back later.
RunChoice choiceForRun(const QString &kept, const std::optional<QString> &override, const OutputDevices &devices);

// Where the streams go: the chosen device while the server has it, else the server's default.
QString playbackDevice(const QString &chosen, const OutputDevices &devices, const QString &defaultDevice);

struct OutputMenuItem
{
    QString text;
    QString deviceName;  // empty for the system default
    bool checked = false;
    bool enabled = true;

    bool operator==(const OutputMenuItem &) const = default;
};

// The radio items of the Output Device menu: the system default, then each device in the server's
// order; a chosen device the server lacks stays listed, checked and disabled, with what plays now.
// `chosenDescription` names that missing device when it was seen before.
QList<OutputMenuItem> outputMenuItems(const QString &chosen, const QString &chosenDescription,
                                      const OutputDevices &devices, const QString &defaultDevice);
