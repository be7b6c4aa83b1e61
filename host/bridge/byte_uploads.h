#pragma once

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

// Bytes the page hands the host outside the web channel: a project being saved travels as one
// upload to the handoff server, so the page never turns it into one long text for the channel.
// The bridge opens an upload under a random token, the handoff server fills it on its own thread,
// and the command it is named to takes it, once.
class ByteUploads
{
public:
    // No upload may be larger than `largestBytes`.
    explicit ByteUploads(qint64 largestBytes) : m_largestBytes(largestBytes) {}

    qint64 largestBytes() const { return m_largestBytes; }
    // A new upload waiting for its bytes, and the URL path they are sent to: "/upload/<token>".
    QString open();
    // Whether `uploadPath` names an upload still waiting for its bytes.
    bool isWaiting(const QString &uploadPath) const;
    // Keeps the bytes sent to a waiting upload; false for any other path.
    bool fill(const QString &uploadPath, QByteArray bytes);
    // The bytes of a filled upload, given once; nothing for an upload unknown or still waiting.
    std::optional<QByteArray> take(const QString &uploadPath);
    // Drops every upload of a page that has gone away.
    void clear();

private:
    std::optional<QString> tokenOf(const QString &uploadPath) const;

    const qint64 m_largestBytes;
    mutable QMutex m_mutex;
    // Each upload's bytes; null while it waits for them.
    QHash<QString, std::optional<QByteArray>> m_uploads;
};
