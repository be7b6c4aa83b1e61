#pragma once

#include "command_result.h"
#include "file_dialogs.h"

// The dialog filter for clips; its first extension is the dialog's default.
FileTypeFilter audioFileFilter();

// Shows the open dialog; answers the chosen path, or null when the user cancels.
void pickAudioFile(FileDialogs &dialogs, const CommandReply &reply);

// The whole file, whatever its type or size, as bytes.
CommandResult readAudioFile(const QString &path);

// The clip's duration in seconds from its headers alone; the format is chosen by extension.
CommandResult getAudioDuration(const QString &path);
