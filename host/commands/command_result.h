#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <functional>

// What a host command answers: one JSON value, raw bytes, or the underlying error's own text.
// Bytes stay bytes up to the calling layer, which carries them to the page compactly.
struct CommandResult
{
    QJsonValue value;
    QByteArray bytes;
    QString error;
    bool isBytes = false;
    bool failed = false;

    static CommandResult ok(QJsonValue value) { return {std::move(value), {}, {}, false, false}; }
    static CommandResult fromBytes(QByteArray data) { return {QJsonValue::Null, std::move(data), {}, true, false}; }
    static CommandResult fail(QString error) { return {QJsonValue::Null, {}, std::move(error), false, true}; }
};

using CommandReply = std::function<void(CommandResult)>;

// Runs blocking work off the UI thread; the commands never block the event loop themselves.
using RunTask = std::function<void(std::function<void()>)>;
