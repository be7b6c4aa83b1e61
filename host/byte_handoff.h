#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

// Bytes that a command answered, waiting for the page to fetch them once from the application's
// own scheme. A file's bytes then reach the page as binary in one request, instead of as text over
// the web channel, which costs more than decoding the clip. Each address is a random, single-use
// token; used on the UI thread only.
class ByteHandoff
{
public:
    // Keeps the bytes and gives the URL path the page fetches them from: "/handoff/<token>".
    QString put(QByteArray bytes);
    // The bytes waiting at this URL path, handed over once; nothing for an unknown or used path.
    std::optional<QByteArray> take(const QString &urlPath);
    // Drops what a page that has gone away never fetched.
    void clear();

private:
    QHash<QString, QByteArray> m_waiting;
};
