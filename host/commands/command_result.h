#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

// What a host command answers: one JSON value, raw bytes, text, decoded audio, or the underlying
// error's own text. Bytes, text (as UTF-8) and samples stay bytes up to the calling layer, which
// carries them to the page outside the web channel, so a large answer is never turned into JSON in
// one piece.
struct CommandResult
{
    QJsonValue value;
    QByteArray bytes;
    // Decoded audio's bytes in the order the page reads them, in blocks the host frees one by one.
    QList<QByteArray> blocks;
    QString error;
    bool isBytes = false;
    bool isText = false;
    bool isAudio = false;
    bool failed = false;

    static CommandResult ok(QJsonValue value) { return {.value = std::move(value)}; }
    static CommandResult fromBytes(QByteArray data) { return {.bytes = std::move(data), .isBytes = true}; }
    // `utf8` must be valid UTF-8; the page receives it as a string.
    static CommandResult fromText(QByteArray utf8) { return {.bytes = std::move(utf8), .isText = true}; }
    // `clip` describes the samples (channels, frames, rate, summary) that `blocks` hold.
    static CommandResult fromAudio(QJsonObject clip, QList<QByteArray> blocks)
    {
        return {.value = std::move(clip), .blocks = std::move(blocks), .isAudio = true};
    }
    static CommandResult fail(QString error) { return {.error = std::move(error), .failed = true}; }
};

using CommandReply = std::function<void(CommandResult)>;

// Sends a host event to the page; may be called from any thread.
using SendHostEvent = std::function<void(const QString &name, const QJsonValue &payload)>;

// Runs blocking work off the UI thread; the commands never block the event loop themselves.
using RunTask = std::function<void(std::function<void()>)>;
