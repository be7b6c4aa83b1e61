/*
 * Turns the recovery file's results into command answers: an empty error from a write becomes a
 * null answer, other text a command error.
 */
#include "recovery_commands.h"

#include <QJsonObject>

void keepRecovery(RecoveryFile &recovery, const RunTask &runTask, const QByteArray &content, const CommandReply &reply)
{
    // `recovery` is captured by reference, so it must outlive the task; `content` and `reply` are
    // copied.
    runTask([&recovery, content, reply] {
        const QString error = recovery.write(content);
        reply(error.isEmpty() ? CommandResult(JsonAnswer{QJsonValue::Null}) : CommandResult(CommandError{error}));
    });
}

CommandResult findRecovery(const RecoveryFile &recovery)
{
    const std::optional<RecoveryFile::Leftover> leftover = recovery.leftover();
    if (!leftover)
        return JsonAnswer{QJsonValue::Null};
    return JsonAnswer{QJsonObject{{"path", leftover->path}, {"savedAt", double(leftover->savedAt.toMSecsSinceEpoch())}}};
}
