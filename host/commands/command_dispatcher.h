#pragma once

#include "command_result.h"
#include "file_dialogs.h"
#include "running_decodes.h"

#include <QJsonValue>
#include <QStringList>

#include <variant>

// A call to one of the host commands whose arguments have passed every check; it holds only the
// arguments its command takes.
struct CheckedCall
{
    QString command;
    QJsonObject arguments;

    QString text(const QString &name) const { return arguments.value(name).toString(); }
};

// Routes a page call to one of the host commands. Names are compared exactly, with case;
// arguments are checked before anything runs. File work and decodes run through `runTask`, off
// the UI thread; `get_startup_file` and `cancel_audio_decode` answer before `dispatch` returns.
// Events that commands send on the way (a decode's progress) go through `sendEvent`.
class CommandDispatcher
{
public:
    CommandDispatcher(FileDialogs &dialogs, RunTask runTask, QStringList arguments, SendHostEvent sendEvent);

    // The checked call, or the calling layer's rejection text. It only reads what it is given, so
    // a long text can be checked on any thread.
    static std::variant<CheckedCall, QString> check(const QString &command, const QJsonValue &arguments);

    // Checks the call, then runs it; a rejected call runs nothing.
    void dispatch(const QString &command, const QJsonValue &arguments, const CommandReply &reply);
    void run(const CheckedCall &call, const CommandReply &reply);

private:
    void decode(const CheckedCall &call, const CommandReply &reply);

    FileDialogs &m_dialogs;
    RunTask m_runTask;
    QStringList m_arguments;
    SendHostEvent m_sendEvent;
    // Shared with the decoding tasks, which may outlive a dispatcher that is torn down first.
    std::shared_ptr<RunningDecodes> m_runningDecodes = std::make_shared<RunningDecodes>();
};
