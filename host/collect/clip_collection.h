#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <variant>

// The folder of a collected show that holds its clips.
inline const QString collectedClipsFolderName = QStringLiteral("clips");
inline const QString collectCancelledText = QStringLiteral("the collect was cancelled");

// What became of one clip asked for: the path of its copy, or why it has none.
struct CollectedClip
{
    QString path;
    QString collectedPath;
    QString error;
};

struct CollectRequest
{
    // An empty folder, or one that does not exist yet.
    QString folder;
    QStringList paths;
    // Set from any thread to stop the copying; the collect then fails with `collectCancelledText`.
    const std::atomic<bool> *cancelled = nullptr;
    // Bytes copied so far of all there are to copy: after each clip, and within a long one every
    // tenth of a second.
    std::function<void(qint64 copiedBytes, qint64 totalBytes)> progress;
};

// Copies every clip of `paths` into the clips folder of `folder`, on the calling thread. The same
// file named twice (or by two paths) is copied once; clips of the same name get numbered names
// (see collected_names.h); a clip that cannot be read is left out with its reason. Nothing that
// exists is ever written over. Answers what became of each path, in order, or why nothing was
// collected: the folder is not an empty or new folder, or the collect was cancelled, and then the
// copies made so far are removed again.
std::variant<QList<CollectedClip>, QString> collectClips(const CollectRequest &request);
