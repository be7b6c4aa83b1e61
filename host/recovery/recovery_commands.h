#pragma once

#include "commands/command_result.h"
#include "recovery_file.h"

// Writes the board's recovery text, the project's UTF-8 text, into this instance's recovery file,
// off the UI thread; null when written.
void keepRecovery(RecoveryFile &recovery, const RunTask &runTask, const QByteArray &content, const CommandReply &reply);

// The recovery file a previous instance left without a clean exit, while this instance has not
// written over it: {path, savedAt} with the time of its last write in milliseconds since the
// epoch; null when there is none.
CommandResult findRecovery(const RecoveryFile &recovery);
