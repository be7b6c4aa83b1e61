#include "project_file_commands.h"

#include "file_io.h"

#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>

FileTypeFilter projectFileFilter()
{
    return {QStringLiteral("Ondira Project"), {"ond"}};
}

void saveProject(FileDialogs &dialogs, const RunTask &runTask, const QString &content, const CommandReply &reply)
{
    // Counted in UTF-16 units, each at least one byte of UTF-8: cheap on the UI thread.
    if (content.size() > projectSizeLimit.bytes) {
        reply(CommandError{QStringLiteral("the project is too large to save: %1 (limit %2)")
                               .arg(megabytesText(content.size()), megabytesText(projectSizeLimit.bytes))});
        return;
    }
    dialogs.saveFile(projectFileFilter(), proposedProjectFileName, [runTask, content, reply](const ChosenPath &path) {
        if (!path) {
            reply(JsonAnswer{QJsonValue::Null});
            return;
        }
        runTask([path = *path, content, reply] { reply(writeTextFile(path, content)); });
    });
}

void loadProject(FileDialogs &dialogs, const RunTask &runTask, const CommandReply &reply)
{
    dialogs.openFile(projectFileFilter(), [runTask, reply](const ChosenPath &path) {
        if (!path) {
            reply(JsonAnswer{QJsonValue::Null});
            return;
        }
        runTask([path = *path, reply] {
            CommandResult text = readTextFile(path);
            if (auto *answer = std::get_if<TextAnswer>(&text))
                reply(TextFileAnswer{path, std::move(answer->utf8)});
            else
                reply(std::move(text));
        });
    });
}

CommandResult readTextFile(const QString &path)
{
    FileBytes contents = readWholeFile(path, projectSizeLimit);
    if (auto *error = std::get_if<QString>(&contents))
        return CommandError{*error};

    // Decoded only to check it. Stateless: a sequence cut short at the end of the file is an
    // error, not input still to come.
    QStringDecoder decodeUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QByteArray &bytes = std::get<QByteArray>(contents);
    if (const QString decoded = decodeUtf8(bytes); decodeUtf8.hasError())
        return CommandError{QStringLiteral("stream did not contain valid UTF-8")};
    return TextAnswer{std::move(bytes)};
}

namespace {

QString saveErrorText(const QSaveFile &file)
{
    const int errorNumber = errno;
    return errorNumber != 0 ? osErrorText(errorNumber) : file.errorString();
}

}  // namespace

CommandResult writeTextFile(const QString &path, const QString &content)
{
    QSaveFile file(path);
    errno = 0;
    // Unbuffered, so a write that stops half-way (disk full) shows in write()'s count: a buffered
    // flush that fails inside commit() would go unnoticed and the cut text would replace the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return CommandError{saveErrorText(file)};
    const QByteArray bytes = content.toUtf8();
    errno = 0;
    if (file.write(bytes) != bytes.size())
        return CommandError{saveErrorText(file)};
    errno = 0;
    if (!file.commit())
        return CommandError{saveErrorText(file)};
    return JsonAnswer{QJsonValue::Null};
}
