#pragma once

#include "command_result.h"
#include "file_dialogs.h"
#include "file_io.h"


FileTypeFilter projectFileFilter();
// Projects hold a record per slot and are small; this is generous and keeps the board live.
inline const SizeLimit projectSizeLimit{64 * 1024 * 1024, QStringLiteral("a project file")};
inline const QString proposedProjectFileName = QStringLiteral("progetto.ond");

// Why content of `size` bytes is not written as a project, or empty when it is within the limit.
QString whyProjectIsTooLarge(qsizetype size);

// Shows the save dialog and writes `content`, the project's UTF-8 text, there: the path written,
// or null when cancelled. Content over the project limit is refused before the dialog opens.
void saveProject(FileDialogs &dialogs, const RunTask &runTask, const QByteArray &content, const CommandReply &reply);

// Shows the open dialog; the chosen file's path and text, or null when the user cancels. The path
// tells the page where the project lives, so clips of a moved show can be found beside it.
void loadProject(FileDialogs &dialogs, const RunTask &runTask, const CommandReply &reply);

// The regular file's text, up to the project limit, checked to be UTF-8 and answered as it is;
// a byte-order mark at its start is kept.
CommandResult readTextFile(const QString &path);
