/*
 * Saves and loads a project in two asynchronous steps: a dialog picks the path, then a task given
 * to runTask does the disk work. Each route through either command calls reply once, with null on
 * cancel, an error or the result. The callbacks capture runTask, content and reply by value,
 * because they may run after the command has returned.
 */
#include "project_file_commands.h"

#include "file_io.h"

#include <QStringDecoder>


FileTypeFilter projectFileFilter()
{
    return {QStringLiteral("Ondira Project"), {"ond"}};
}

QString whyProjectIsTooLarge(qsizetype size)
{
    // The limit is inclusive: 67108864 bytes pass and one more is refused. Loading uses the same
    // limit, so a project accepted here is not too large to open again.
    if (size <= projectSizeLimit.bytes)
        return {};
    return QStringLiteral("the project is too large to save: %1 (limit %2)")
        .arg(megabytesText(size), megabytesText(projectSizeLimit.bytes));
}

void saveProject(FileDialogs &dialogs, const RunTask &runTask, const QByteArray &content, const CommandReply &reply)
{
    if (QString refusal = whyProjectIsTooLarge(content.size()); !refusal.isEmpty()) {
        reply(CommandError{refusal});
        return;
    }
    dialogs.saveFile(projectFileFilter(), proposedProjectFileName, [runTask, content, reply](const ChosenPath &path) {
        if (!path) {
            reply(JsonAnswer{QJsonValue::Null});
            return;
        }
        runTask([path = *path, content, reply] {
            const QString error = writeWholeFile(path, content);
            reply(error.isEmpty() ? CommandResult(JsonAnswer{path}) : CommandResult(CommandError{error}));
        });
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
            // Only text gains the path; an error from readTextFile passes through unchanged.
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
    // The decoder works lazily: the conversion to QString is what runs it, so hasError has an
    // answer only afterwards.
    if (const QString decoded = decodeUtf8(bytes); decodeUtf8.hasError())
        return CommandError{QStringLiteral("stream did not contain valid UTF-8")};
    return TextAnswer{std::move(bytes)};
}
