#pragma once

#include "bridge/byte_uploads.h"
#include "commands/project_file_commands.h"
#include "recovery/recovery_file.h"

#include <QTemporaryDir>

// Where the commands take uploads from and keep the board for recovery, in a state folder of
// their own that goes with them.
struct ProjectStores
{
    QTemporaryDir stateFolder;
    ByteUploads uploads{projectSizeLimit.bytes};
    RecoveryFile recovery{stateFolder.filePath(QStringLiteral("Ondira"))};

    // An upload that has arrived with `bytes`, by the name a command takes.
    QString uploaded(const QByteArray &bytes)
    {
        const QString path = uploads.open();
        uploads.fill(path, bytes);
        return path;
    }
};
