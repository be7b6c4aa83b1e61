#include "handoff_server.h"

#include "byte_handoff.h"
#include "byte_uploads.h"

#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A request's head larger than this is not one of the page's.
constexpr qsizetype longestHead = 16 * 1024;

// Which stream a grant is for is the streams' to say: the path before "/read-to/" names it.
const QRegularExpression grantPath(QStringLiteral("^(/.+)/read-to/([0-9]{1,18})$"));

struct RequestHead
{
    QByteArray method;
    QString path;
    qint64 bodyBytes = 0;
};

// The head of the first request in `input`, once all of it has arrived; removed from `input`.
std::optional<RequestHead> takeHead(QByteArray &input)
{
    const qsizetype end = input.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    const QList<QByteArray> lines = input.left(end).split('\n');
    input.remove(0, end + 4);
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    RequestHead head{.method = requestLine.value(0), .path = QString::fromLatin1(requestLine.value(1))};
    for (const QByteArray &line : lines.mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            head.bodyBytes = line.mid(colon + 1).trimmed().toLongLong();
    }
    return head;
}

}  // namespace

class HandoffConnection;

// Lives on the server's thread: accepts the page's connections and knows which answer each streams.
class HandoffListener : public QObject
{
public:
    HandoffListener(ByteHandoff &handoff, ByteUploads &uploads, QString pageOrigin)
        : m_handoff(handoff), m_uploads(uploads), m_pageOrigin(std::move(pageOrigin))
    {
    }

    // Answers the port listened on, or the reason there is none.
    std::variant<quint16, QString> listen();

    ByteHandoff &handoff() { return m_handoff; }
    ByteUploads &uploads() { return m_uploads; }
    const QString &pageOrigin() const { return m_pageOrigin; }
    void streamStarted(const QString &path, HandoffConnection *connection) { m_streams.insert(path, connection); }
    void streamEnded(const QString &path) { m_streams.remove(path); }
    HandoffConnection *streamOf(const QString &path) const { return m_streams.value(path); }

private:
    ByteHandoff &m_handoff;
    ByteUploads &m_uploads;
    QString m_pageOrigin;
    QTcpServer m_server{this};
    QHash<QString, QPointer<HandoffConnection>> m_streams;
};

// One connection of the page's: its requests one after the other; an answer's response is
// written as far as the page has granted.
class HandoffConnection : public QObject
{
public:
    HandoffConnection(QTcpSocket *socket, HandoffListener &listener) : QObject(socket), m_socket(socket), m_listener(listener)
    {
        connect(socket, &QTcpSocket::readyRead, this, &HandoffConnection::readRequests);
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            endStream();
            m_socket->deleteLater();
        });
    }

    void allowUpTo(qint64 offset)
    {
        m_allowedTo = std::max(m_allowedTo, offset);
        writeStream();
    }

private:
    void readRequests()
    {
        m_input.append(m_socket->readAll());
        while (m_path.isEmpty()) {
            if (!takeBody())
                return;
            std::optional<RequestHead> head = takeHead(m_input);
            if (!head) {
                if (m_input.size() > longestHead)
                    m_socket->abort();
                return;
            }
            m_bodyLeft = head->bodyBytes;
            answer(*head);
        }
    }

    // Takes what has arrived of the request's body: an upload's is kept, any other skipped. False
    // while more of it is to come.
    bool takeBody()
    {
        const qint64 taken = std::min<qint64>(m_bodyLeft, m_input.size());
        if (!m_uploadPath.isEmpty())
            m_uploadBody.append(m_input.constData(), taken);
        m_input.remove(0, taken);
        m_bodyLeft -= taken;
        if (m_bodyLeft > 0)
            return false;
        if (!m_uploadPath.isEmpty())
            finishUpload();
        return true;
    }

    void answer(const RequestHead &head)
    {
        if (head.method == "GET") {
            // The handoff itself knows which paths name a waiting answer.
            if (const std::optional<qint64> size = m_listener.handoff().untakenSize(head.path)) {
                startStream(head.path, *size);
                return;
            }
        }
        if (head.method == "POST" && m_listener.uploads().isWaiting(head.path)) {
            startUpload(head);
            return;
        }
        const QRegularExpressionMatch grant = grantPath.match(head.path);
        if (head.method == "POST" && grant.hasMatch()) {
            // A grant for a stream that has already ended changes nothing.
            if (HandoffConnection *stream = m_listener.streamOf(grant.captured(1)))
                stream->allowUpTo(grant.captured(2).toLongLong() + HandoffServer::windowBytes);
            writeHead("204 No Content", 0);
            return;
        }
        writeHead("404 Not Found", 0);
    }

    // The body is kept as it arrives; a body larger than any upload may be is refused before any of it is kept.
    void startUpload(const RequestHead &head)
    {
        if (head.bodyBytes > m_listener.uploads().largestBytes()) {
            writeHead("413 Content Too Large", 0);
            return;
        }
        m_uploadPath = head.path;
        m_uploadBody.reserve(head.bodyBytes);
    }

    void finishUpload()
    {
        const bool filled = m_listener.uploads().fill(m_uploadPath, std::move(m_uploadBody));
        m_uploadPath.clear();
        m_uploadBody = QByteArray();
        writeHead(filled ? "204 No Content" : "404 Not Found", 0);
    }

    void writeHead(const char *status, qint64 contentLength)
    {
        m_socket->write(QStringLiteral("HTTP/1.1 %1\r\nContent-Type: application/octet-stream\r\nContent-Length: %2\r\n"
                                       "Cache-Control: no-store\r\nAccess-Control-Allow-Origin: %3\r\n\r\n")
                            .arg(QLatin1String(status))
                            .arg(contentLength)
                            .arg(m_listener.pageOrigin())
                            .toLatin1());
    }

    void startStream(const QString &path, qint64 size)
    {
        writeHead("200 OK", size);
        m_path = path;
        m_size = size;
        m_sent = 0;
        m_allowedTo = HandoffServer::windowBytes;
        m_listener.streamStarted(path, this);
        writeStream();
    }

    void writeStream()
    {
        if (m_path.isEmpty())
            return;
        // An empty answer is still taken once, so the handoff lets it go.
        do {
            const qint64 end = std::min(m_allowedTo, m_size);
            if (end <= m_sent && m_size > 0)
                return;
            const std::optional<QByteArray> range = m_listener.handoff().take(m_path, m_sent, end);
            if (!range) {
                // Released while it travelled: the page gets a cut response, never other bytes.
                endStream();
                m_socket->abort();
                return;
            }
            // The socket keeps the block itself until it is sent, without a copy.
            m_socket->write(*range);
            m_sent += range->size();
        } while (m_sent < m_size);
        endStream();
        readRequests();
    }

    void endStream()
    {
        if (!m_path.isEmpty())
            m_listener.streamEnded(m_path);
        m_path.clear();
    }

    QTcpSocket *m_socket;
    HandoffListener &m_listener;
    QByteArray m_input;
    // What is still to come of the request's body.
    qint64 m_bodyLeft = 0;
    // The upload whose body is arriving, empty otherwise.
    QString m_uploadPath;
    QByteArray m_uploadBody;
    // The answer being written, empty between responses.
    QString m_path;
    qint64 m_size = 0;
    qint64 m_sent = 0;
    qint64 m_allowedTo = 0;
};

std::variant<quint16, QString> HandoffListener::listen()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection())
            new HandoffConnection(socket, *this);
    });
    if (!m_server.listen(QHostAddress::LocalHost))
        return m_server.errorString();
    return m_server.serverPort();
}

HandoffServer::HandoffServer(ByteHandoff &handoff, ByteUploads &uploads, const QString &pageOrigin)
    : m_listener(new HandoffListener(handoff, uploads, pageOrigin))
{
    m_thread.setObjectName(QStringLiteral("ondira-handoff"));
    m_listener->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_listener, &QObject::deleteLater);
    m_thread.start();
    std::variant<quint16, QString> listening;
    QMetaObject::invokeMethod(m_listener, [this, &listening] { listening = m_listener->listen(); }, Qt::BlockingQueuedConnection);
    if (const auto *port = std::get_if<quint16>(&listening))
        m_origin = QStringLiteral("http://127.0.0.1:%1").arg(*port);
    else
        m_listenError = std::get<QString>(listening);
}

HandoffServer::~HandoffServer()
{
    m_thread.quit();
    m_thread.wait();
}
