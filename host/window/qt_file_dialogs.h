#pragma once

#include "commands/file_dialogs.h"

// The native dialogs: one QFileDialog per call, without owner window, so the board stays usable
// and two calls can show two dialogs at once.
class QtFileDialogs : public FileDialogs
{
public:
    void openFile(const FileTypeFilter &filter, DialogAnswer answer) override;
    void saveFile(const FileTypeFilter &filter, const QString &proposedName, DialogAnswer answer) override;
    void chooseFolder(const QString &title, DialogAnswer answer) override;
};
