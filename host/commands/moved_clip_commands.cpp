/*
 * Looks for moved clips by probing candidate paths in order until one can be read.
 */
#include "moved_clip_commands.h"

#include "file_io.h"

#include <QFileInfo>

QJsonValue firstReadableFile(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        if (whyFileCannotBeRead(candidate).isEmpty())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return QJsonValue::Null;
}

CommandResult findMovedClips(const QJsonArray &candidateLists)
{
    QJsonArray found;
    // A list without a readable file still adds null, so answers stay aligned with the lists.
    for (const QJsonValue &list : candidateLists)
        found.append(firstReadableFile(list.toVariant().toStringList()));
    return JsonAnswer{found};
}
