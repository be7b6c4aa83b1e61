#pragma once

#include "commands/command_result.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringDecoder>
#include <QStringList>

#include <cstring>

// Runs commands synchronously: tasks run at once, on the calling thread, and are counted.
struct ImmediateTasks
{
    int started = 0;

    RunTask runTask()
    {
        return [this](const std::function<void()> &task) {
            ++started;
            task();
        };
    }
};

// Keeps every answer a command gives, in order.
struct CollectedReplies
{
    QList<CommandResult> results;

    CommandReply reply()
    {
        return [this](CommandResult result) { results.append(std::move(result)); };
    }
};

// The text a text answer carries, a byte-order mark kept as the page keeps it; a null string for
// any other answer.
inline QString answeredText(const CommandResult &result)
{
    const auto *text = std::get_if<TextAnswer>(&result);
    if (!text)
        return {};
    QStringDecoder decodeUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decodeUtf8(text->utf8);
}

// The error's text; a null string for an answer.
inline QString errorText(const CommandResult &result)
{
    const auto *error = std::get_if<CommandError>(&result);
    return error ? error->text : QString();
}

inline bool isError(const CommandResult &result)
{
    return std::holds_alternative<CommandError>(result);
}

// One line per answer, as the page would see it, so a table row can state the expected answer:
// a JSON value (text as a JSON string), "bytes [82,73,...]", "audio {clip's layout}" or "error <text>".
inline QString describe(const CommandResult &result)
{
    if (const auto *error = std::get_if<CommandError>(&result))
        return QStringLiteral("error ") + error->text;
    if (const auto *bytes = std::get_if<BytesAnswer>(&result)) {
        QStringList numbers;
        for (const char byte : bytes->bytes)
            numbers.append(QString::number(static_cast<unsigned char>(byte)));
        return QStringLiteral("bytes [%1]").arg(numbers.join(','));
    }
    if (const auto *file = std::get_if<TextFileAnswer>(&result)) {
        const QJsonObject answer{{"path", file->path}, {"text", QString::fromUtf8(file->utf8)}};
        return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
    }
    if (const auto *audio = std::get_if<AudioAnswer>(&result))
        return QStringLiteral("audio ") + QString::fromUtf8(QJsonDocument(audio->clip).toJson(QJsonDocument::Compact));
    const auto *json = std::get_if<JsonAnswer>(&result);
    const QJsonValue value = json ? json->value : QJsonValue(answeredText(result));
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

// The operating system's text for an error number, with the number, as the commands report it.
inline QString systemErrorText(int errorNumber)
{
    return QStringLiteral("%1 (os error %2)").arg(QString::fromLocal8Bit(std::strerror(errorNumber))).arg(errorNumber);
}
