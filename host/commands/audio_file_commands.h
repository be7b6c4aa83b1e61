#pragma once

#include "command_result.h"
#include "file_dialogs.h"
#include "file_io.h"

// The dialog filter for clips; its first extension is the dialog's default.
FileTypeFilter audioFileFilter();

// Shows the open dialog; answers the chosen path, or null when the user cancels.
void pickAudioFile(FileDialogs &dialogs, const CommandReply &reply);

// The largest file read whole: the page decodes such bytes itself, in one block that grows with
// the file, and above this size that block holds the keys too long.
inline const SizeLimit clipSizeLimit{64 * 1024 * 1024, QStringLiteral("a clip")};

// The whole regular file, up to the clip limit, as bytes.
CommandResult readAudioFile(const QString &path);

// The clip's duration in seconds from its headers alone; the format is chosen by extension.
// Only a regular file is opened, and only for reading.
CommandResult getAudioDuration(const QString &path);
