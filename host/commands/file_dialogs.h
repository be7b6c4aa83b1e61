#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A named file-type filter, as the dialogs show it: "Audio (*.mp3 *.wav ...)".
struct FileTypeFilter
{
    QString name;
    QStringList extensions;  // without dots; the first is the default extension
};

using ChosenPath = std::optional<QString>;  // empty when the user cancels
using DialogAnswer = std::function<void(ChosenPath)>;

// The native dialogs the commands need. They never block: the answer comes later,
// on the UI thread, so the page keeps working while a dialog is open.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    virtual void openFile(const FileTypeFilter &filter, DialogAnswer answer) = 0;
    virtual void saveFile(const FileTypeFilter &filter, const QString &proposedName, DialogAnswer answer) = 0;
    // Chooses an existing folder; the user can make a new one from the dialog.
    virtual void chooseFolder(const QString &title, DialogAnswer answer) = 0;
};
