#pragma once

#include "bridge/host_events.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <variant>

// A JSON value, answered to the page as it is.
struct JsonAnswer
{
    QJsonValue value;
};

// A file's bytes; the page receives them as a Uint8Array.
struct BytesAnswer
{
    QByteArray bytes;
};

// Text as valid UTF-8; the page receives it as a string.
struct TextAnswer
{
    QByteArray utf8;
};

// A file's path and its text as valid UTF-8; the page receives {path, text}.
struct TextFileAnswer
{
    QString path;
    QByteArray utf8;
};

// Decoded audio: `clip` describes the samples (channels, frames, rate, summary) that `blocks` hold,
// in the order the page reads them, in blocks the host frees one by one.
struct AudioAnswer
{
    QJsonObject clip;
    QList<QByteArray> blocks;
};

// The underlying error's own text.
struct CommandError
{
    QString text;
};

// What a host command answers. Bytes, text and samples stay bytes up to the calling layer, which
// carries them to the page outside the web channel, so a large answer is never turned into JSON in
// one piece.
using CommandResult = std::variant<JsonAnswer, BytesAnswer, TextAnswer, TextFileAnswer, AudioAnswer, CommandError>;

using CommandReply = std::function<void(CommandResult)>;

// Sends a host event to the page; may be called from any thread.
using SendHostEvent = std::function<void(HostEvent event, const QJsonValue &payload)>;

// Runs blocking work off the UI thread; the commands never block the event loop themselves.
using RunTask = std::function<void(std::function<void()>)>;
