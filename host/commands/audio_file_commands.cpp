#include "audio_file_commands.h"

#include "file_io.h"

#include <QFile>
#include <QFileInfo>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tfilestream.h>

FileTypeFilter audioFileFilter()
{
    return {QStringLiteral("Audio"), {"mp3", "wav", "ogg", "flac", "m4a"}};
}

void pickAudioFile(FileDialogs &dialogs, const CommandReply &reply)
{
    dialogs.openFile(audioFileFilter(), [reply](const ChosenPath &path) {
        reply(JsonAnswer{path ? QJsonValue(*path) : QJsonValue(QJsonValue::Null)});
    });
}

CommandResult readAudioFile(const QString &path)
{
    FileBytes contents = readWholeFile(path, clipSizeLimit);
    if (auto *error = std::get_if<QString>(&contents))
        return CommandError{*error};
    return BytesAnswer{std::get<QByteArray>(std::move(contents))};
}

namespace {

// TagLib says only "null"; name the likely cause.
QString whyTagLibFailed(const QString &path)
{
    const QString extension = QFileInfo(path).suffix();
    if (extension.isEmpty() || !TagLib::FileRef::defaultFileExtensions().contains(extension.toLower().toStdString()))
        return QStringLiteral("unsupported audio format: \"%1\"").arg(extension);
    return QStringLiteral("could not read the audio properties of \"%1\"").arg(QFileInfo(path).fileName());
}

}  // namespace

CommandResult getAudioDuration(const QString &path)
{
    if (const QString unreadable = whyFileCannotBeRead(path); !unreadable.isEmpty())
        return CommandError{unreadable};
    // Given a name, TagLib would open the file for writing too; a stream of our own reads only.
    TagLib::FileStream stream(QFile::encodeName(path).constData(), true);
    const TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Average);
    // TagLib keeps a file whose headers it could not parse, a folder even, with a sample rate of 0.
    if (file.isNull() || !file.audioProperties() || file.audioProperties()->sampleRate() <= 0)
        return CommandError{whyTagLibFailed(path)};
    return JsonAnswer{file.audioProperties()->lengthInMilliseconds() / 1000.0};
}
