#pragma once

#include "output_device_choice.h"

#include <QObject>

#include <optional>

class SoundServerClient;

// The user's choice of output device: kept between runs, overridden for one run from the command
// line, and carried out by the sound server client as devices and the server come and go.
class OutputDeviceChooser : public QObject
{
    Q_OBJECT
public:
    OutputDeviceChooser(SoundServerClient &client, std::optional<QString> commandLineDevice, QObject *parent = nullptr);

    // The user's choice from the menu: kept for the next runs too. Empty means the system default.
    void choose(const QString &deviceName);

    // Whether a sound server answers now; the device chosen (empty for the system default),
    // whether the server has it, and where the sound plays.
    bool serverAnswers() const { return m_hadServer && !m_lost; }
    QString chosenDevice() const { return m_chosen; }
    bool chosenPresent() const;
    QString playingDevice() const;

signals:
    // What the Output Device menu shows now.
    void menuChanged(const QList<OutputMenuItem> &items);
    // The menu has nothing to offer: no sound server answers.
    void serverMissing();
    // A server that was answering has gone away, and one has come back after that.
    void soundLost();
    void soundBack();
    // A server answers for the first time after a start without one.
    void soundFound();
    // The output was moved with sound its old device had taken queued ahead of anything new.
    void outputBehind();

private:
    void updateDevices(const OutputDevices &devices, const QString &defaultDevice);
    void decideRunChoice();
    void apply();

    SoundServerClient &m_client;
    std::optional<QString> m_commandLineDevice;
    bool m_runChoiceDecided = false;
    bool m_hadServer = false;
    bool m_lost = false;
    QString m_chosen;
    QString m_chosenDescription;
    OutputDevices m_devices;
    QString m_defaultDevice;
    // What the menu shows, so that it is remade only when that changes: a device's state
    // changes often and must not close a menu the user has open.
    std::optional<QList<OutputMenuItem>> m_shownItems;
};
