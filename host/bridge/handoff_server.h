#pragma once

#include <QString>
#include <QThread>

class ByteHandoff;
class ByteUploads;
class HandoffListener;

// Hands the answers waiting in the handoff to the page over HTTP on the loopback interface, on a
// thread of its own, so a busy UI thread never holds them up. An answer travels as one response,
// so its bytes flow at the speed of a plain download. The page grants the next bytes as it takes them
// ("POST /handoff/<token>/read-to/<offset>"), so at most `windowBytes` travel ahead of what it
// has taken, and no task of the page's takes in more than that. Only the page, which is told each
// answer's random token, can name an answer. The other way, the page sends an upload's bytes as
// the body of one "POST /upload/<token>", answered "204 No Content" once all of them arrived.
class HandoffServer
{
public:
    static constexpr qint64 windowBytes = 4 * 1024 * 1024;

    // Answers carry `pageOrigin` as the one origin allowed to read them.
    HandoffServer(ByteHandoff &handoff, ByteUploads &uploads, const QString &pageOrigin);
    ~HandoffServer();
    HandoffServer(const HandoffServer &) = delete;
    HandoffServer &operator=(const HandoffServer &) = delete;

    // "http://127.0.0.1:<port>"; empty when the server could not listen, and then `listenError` says why.
    QString origin() const { return m_origin; }
    QString listenError() const { return m_listenError; }

private:
    QThread m_thread;
    HandoffListener *m_listener;
    QString m_origin;
    QString m_listenError;
};
