#pragma once

#include "command_result.h"
#include "file_dialogs.h"
#include "running_tasks.h"

#include <QStringList>

#include <atomic>

// Shows the folder chooser for a collected show; the chosen folder, or null when cancelled.
void pickCollectFolder(FileDialogs &dialogs, const CommandReply &reply);

// Copies the clips of `paths` into the clips folder of `folder`, an empty or new folder, on the
// calling thread (see collectClips), sending "collect-progress" events for `collectId`. Answers
// `{path, collectedPath, error}` for each path, in order: the copy's path, or why there is none.
CommandResult collectShowClips(const QString &folder, const QStringList &paths, const QString &collectId,
                               const std::atomic<bool> &cancelled, const SendHostEvent &sendEvent);

// Stops the collect under way with that id; answers null at once, also for an unknown id.
CommandResult cancelCollect(RunningTasks &running, const QString &collectId);

// Writes `content`, a project's UTF-8 text, to a new file at `path`; anything already there is
// left as it is and the call fails with the system's text, "File exists (os error 17)". Content
// over the project limit is refused before anything is written.
CommandResult createProjectFile(const QString &path, const QByteArray &content);
