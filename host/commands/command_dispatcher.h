#pragma once

#include "command_result.h"
#include "file_dialogs.h"

#include <QJsonValue>
#include <QStringList>

#include <variant>

// A call to one of the seven host commands whose string argument, for a command that takes one,
// has passed every check.
struct CheckedCall
{
    QString command;
    QString argument;
};

// Routes a page call to one of the seven host commands. Names are compared exactly, with case;
// arguments are checked before anything runs. File work runs through `runTask`, off the UI thread;
// `get_startup_file` answers before `dispatch` returns.
class CommandDispatcher
{
public:
    CommandDispatcher(FileDialogs &dialogs, RunTask runTask, QStringList arguments);

    // The checked call, or the calling layer's rejection text. It only reads what it is given, so
    // a long text can be checked on any thread.
    static std::variant<CheckedCall, QString> check(const QString &command, const QJsonValue &arguments);

    // Checks the call, then runs it; a rejected call runs nothing.
    void dispatch(const QString &command, const QJsonValue &arguments, const CommandReply &reply);
    void run(const CheckedCall &call, const CommandReply &reply);

private:
    FileDialogs &m_dialogs;
    RunTask m_runTask;
    QStringList m_arguments;
};
