#pragma once

#include "commands/file_dialogs.h"

#include <QList>

// Stands in for the user: every dialog answers at once with the preset choice (a path, or
// nothing for a cancel) and remembers how it was asked.
class FakeFileDialogs : public FileDialogs
{
public:
    enum class Mode { Open, Save, Folder };
    struct Request
    {
        Mode mode;
        FileTypeFilter filter;
        QString proposedName;
        QString title;
    };

    explicit FakeFileDialogs(ChosenPath choice = std::nullopt) : m_choice(std::move(choice)) {}

    void openFile(const FileTypeFilter &filter, DialogAnswer answer) override
    {
        requests.append({Mode::Open, filter, {}});
        answer(m_choice);
    }

    void saveFile(const FileTypeFilter &filter, const QString &proposedName, DialogAnswer answer) override
    {
        requests.append({Mode::Save, filter, proposedName});
        answer(m_choice);
    }

    void chooseFolder(const QString &title, DialogAnswer answer) override
    {
        requests.append({Mode::Folder, {}, {}, title});
        answer(m_choice);
    }

    QList<Request> requests;

private:
    ChosenPath m_choice;
};
