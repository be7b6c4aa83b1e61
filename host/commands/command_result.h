#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <functional>

// What a host command answers: one JSON value, raw bytes, text, or the underlying error's own text.
// Bytes and text stay bytes (text as UTF-8) up to the calling layer, which carries them to the page
// outside the web channel, so a large answer is never turned into JSON in one piece.
struct CommandResult
{
    QJsonValue value;
    QByteArray bytes;
    QString error;
    bool isBytes = false;
    bool isText = false;
    bool failed = false;

    static CommandResult ok(QJsonValue value) { return {.value = std::move(value)}; }
    static CommandResult fromBytes(QByteArray data) { return {.bytes = std::move(data), .isBytes = true}; }
    // `utf8` must be valid UTF-8; the page receives it as a string.
    static CommandResult fromText(QByteArray utf8) { return {.bytes = std::move(utf8), .isText = true}; }
    static CommandResult fail(QString error) { return {.error = std::move(error), .failed = true}; }
};

using CommandReply = std::function<void(CommandResult)>;

// Runs blocking work off the UI thread; the commands never block the event loop themselves.
using RunTask = std::function<void(std::function<void()>)>;
