#pragma once

#include "command_result.h"
#include "file_dialogs.h"

#include <QJsonValue>
#include <QStringList>

// Routes a page call to one of the seven host commands. Names are compared exactly, with case;
// arguments are checked before anything runs. File work runs through `runTask`, off the UI thread;
// `get_startup_file` answers before `dispatch` returns.
class CommandDispatcher
{
public:
    CommandDispatcher(FileDialogs &dialogs, RunTask runTask, QStringList arguments);

    void dispatch(const QString &command, const QJsonValue &arguments, const CommandReply &reply);

private:
    FileDialogs &m_dialogs;
    RunTask m_runTask;
    QStringList m_arguments;
};
