#pragma once

#include "command_result.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

// The first of `candidates` that names a readable regular file, as an absolute path (a relative
// one is taken from the current folder); null when none does. Names are compared as the file
// system compares them: nothing is found by a name that matches only in case.
QJsonValue firstReadableFile(const QStringList &candidates);

// For each list of candidate paths, its first readable regular file, or null: one answer per list,
// in the same order.
CommandResult findMovedClips(const QJsonArray &candidateLists);
