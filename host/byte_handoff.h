#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Bytes that a command answered, waiting for the page to fetch them from the application's own
// scheme. A file's bytes then reach the page as binary, instead of as text over the web channel,
// which costs more than decoding the clip; and in ranges, one request each, so the page never
// takes in a large answer in one step. Each address is a random token; used on the UI thread only.
class ByteHandoff
{
public:
    // Keeps the bytes and gives the URL path their ranges are fetched under: "/handoff/<token>".
    QString put(QByteArray bytes);
    // The range `start` to `end` (exclusive) of the bytes waiting at "/handoff/<token>/<start>-<end>";
    // nothing for an unknown token or a range outside them. The bytes are dropped once a range
    // up to their end has been taken, so each answer is handed over once.
    std::optional<QByteArray> take(const QString &urlPath);
    // Drops what a page that has gone away never fetched.
    void clear();

private:
    QHash<QString, QByteArray> m_waiting;
};
