/*
 * Exercises the handoff server over real local connections, in the way the page uses it. Answers
 * put into a ByteHandoff are fetched with GET and paced by grants sent with POST; uploads are
 * posted to paths opened in a ByteUploads and taken from there. Each test builds both stores
 * before the server that refers to them, then talks to it through small client connections that
 * collect whatever arrives until the line falls silent.
 */
#include "bridge/byte_handoff.h"
#include "bridge/byte_uploads.h"
#include "bridge/handoff_server.h"

#include <QTcpSocket>
#include <QtTest>

namespace {

// Given to every server here; the answer's Access-Control-Allow-Origin header must repeat it.
const QString pageOrigin = QStringLiteral("ondira://app");
// The limit is 1048576 bytes: a body of exactly this size is accepted, one byte more is refused.
constexpr qint64 largestUpload = 1024 * 1024;

// A connection to the server, as the page's fetches make them.
class PageConnection
{
public:
    explicit PageConnection(const HandoffServer &server)
    {
        const QUrl origin(server.origin());
        m_socket.connectToHost(origin.host(), quint16(origin.port()));
        // A failed QVERIFY leaves only this constructor; the test that made the connection still
        // runs on.
        QVERIFY(m_socket.waitForConnected(5000));
    }

    // HTTP/1.1 keeps the connection open by default, so one object can send several requests in
    // turn. The length of 0 tells the server that no body follows.
    void request(const QByteArray &method, const QString &path)
    {
        m_socket.write(method + ' ' + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
        m_socket.flush();
    }

    // Sends the head, then the body in two writes a moment apart, as a large body arrives.
    void post(const QString &path, const QByteArray &body)
    {
        m_socket.write("POST " + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                       + QByteArray::number(body.size()) + "\r\n\r\n" + body.left(body.size() / 2));
        m_socket.flush();
        // The pause lets the first half arrive on its own, so the server has to join a body from
        // more than one read. A body of 5 bytes goes out as 2 and then 3.
        QTest::qWait(50);
        m_socket.write(body.mid(body.size() / 2));
        m_socket.flush();
    }

    // Everything that arrives until nothing more comes for a while, or the server closes.
    QByteArray received()
    {
        // Ends after 300 ms of silence, which is how a test sees that the server has stopped to
        // wait for a grant.
        while (m_socket.waitForReadyRead(300))
            m_buffer.append(m_socket.readAll());
        m_buffer.append(m_socket.readAll());
        // Empties the buffer too, so the next call returns only what arrived since this one.
        return std::exchange(m_buffer, {});
    }

    // The state changes while the socket is being read, so call received() first.
    bool closedByServer() { return m_socket.state() == QAbstractSocket::UnconnectedState; }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

QByteArray headOf(const QByteArray &response)
{
    return response.left(response.indexOf("\r\n\r\n"));
}

// Only for data that begins with a head. Later pieces of an answer have none: the index would be
// -1 and the first three bytes would be lost.
QByteArray bodyOf(const QByteArray &response)
{
    return response.mid(response.indexOf("\r\n\r\n") + 4);
}

// The values run 0, 7, 14 up to 245, then 1, and repeat every 251 bytes. As 251 is prime, a piece
// misplaced by a power of two does not match.
QByteArray numberedBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 at = 0; at < size; ++at)
        bytes[at] = char(at * 7 % 251);
    return bytes;
}

}  // namespace

class HandoffServerTest : public QObject
{
    Q_OBJECT

private slots:
    // The server sends one window ahead of what the page says it has read. A grant of read-to N
    // therefore lets the answer run up to N plus one window.
    void anAnswerTravelsAsFarAsThePageGrants()
    {
        int dropped = 0;
        ByteHandoff handoff([&dropped] { ++dropped; });
        ByteUploads uploads(largestUpload);
        HandoffServer server(handoff, uploads, pageOrigin);
        const qint64 window = HandoffServer::windowBytes;
        const QByteArray bytes = numberedBytes(2 * window + 100);
        // The first block ends 7 bytes past the window, so the first stop falls inside a block and
        // not at its edge.
        const QString path = handoff.putBlocks({bytes.left(window + 7), bytes.mid(window + 7)});
        PageConnection stream(server);
        // Grants need a second connection, because the first is still busy with the unfinished
        // answer.
        PageConnection grants(server);

        stream.request("GET", path);
        const QByteArray first = stream.received();
        QVERIFY(headOf(first).startsWith("HTTP/1.1 200 OK"));
        QVERIFY(headOf(first).contains("Content-Length: " + QByteArray::number(bytes.size())));
        QVERIFY(headOf(first).contains("Access-Control-Allow-Origin: ondira://app"));
        QCOMPARE(bodyOf(first).size(), window);

        // Half a window read allows sending up to one and a half windows; one is already out, so
        // half a window follows.
        grants.request("POST", path + "/read-to/" + QString::number(window / 2));
        QVERIFY(grants.received().startsWith("HTTP/1.1 204 No Content"));
        QCOMPARE(stream.received().size(), window / 2);

        // This allows up to three windows, more than the answer's two windows and 100 bytes, so
        // all the rest arrives.
        grants.request("POST", path + "/read-to/" + QString::number(2 * window));
        grants.received();
        // The half window in the middle was compared by size above and is filled in here from the
        // expected bytes.
        const QByteArray body = bodyOf(first) + bytes.mid(window, window / 2) + stream.received();
        QCOMPARE(body.size(), bytes.size());
        QVERIFY(body == bytes);
        QCOMPARE(dropped, 1);
        // Sending the last byte uses the answer up, just as taking it directly would.
        QCOMPARE(handoff.untakenSize(path), std::nullopt);

        // The connection serves the page's next request once the answer has ended.
        const QString next = handoff.put("next");
        stream.request("GET", next);
        QCOMPARE(bodyOf(stream.received()), QByteArray("next"));
    }

    // The rows vary one thing at a time: a wrong path, a method the server does not offer there,
    // or a grant that lacks its number.
    void requestsThatNameNoWaitingAnswerAreRefused_data()
    {
        // WAITING stands for the path the answer waits at.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::newRow("unknown token") << QByteArray("GET") << "/handoff/00000000-0000-0000-0000-000000000000";
        QTest::newRow("a range of it") << QByteArray("GET") << "WAITING/0-5";
        QTest::newRow("a page file") << QByteArray("GET") << "/index.html";
        QTest::newRow("another method") << QByteArray("PUT") << "WAITING";
        QTest::newRow("a grant with no offset") << QByteArray("POST") << "WAITING/read-to/";
    }

    void requestsThatNameNoWaitingAnswerAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        ByteHandoff handoff;
        ByteUploads uploads(largestUpload);
        HandoffServer server(handoff, uploads, pageOrigin);
        const QString waiting = handoff.put("bytes");
        PageConnection page(server);

        page.request(method, QString(path).replace("WAITING", waiting));
        QVERIFY(page.received().startsWith("HTTP/1.1 404 Not Found"));
        // The same connection must still work after the refusal, and the answer must still be
        // whole. Fetching it uses it up, so the next request gets 404.
        page.request("GET", waiting);
        QCOMPARE(bodyOf(page.received()), QByteArray("bytes"));
        page.request("GET", waiting);
        QVERIFY(page.received().startsWith("HTTP/1.1 404 Not Found"));
    }

    // The first request uses the answer up although no byte is sent, so the second finds nothing.
    void anEmptyAnswerIsHandedOverOnce()
    {
        ByteHandoff handoff;
        ByteUploads uploads(largestUpload);
        HandoffServer server(handoff, uploads, pageOrigin);
        const QString empty = handoff.put({});
        PageConnection page(server);

        page.request("GET", empty);
        QVERIFY(page.received().contains("Content-Length: 0\r\n"));
        page.request("GET", empty);
        QVERIFY(page.received().startsWith("HTTP/1.1 404 Not Found"));
    }

    // The answer is two windows long, so the server is still waiting for a grant when the release
    // comes.
    void aReleasedAnswerIsCutShort()
    {
        ByteHandoff handoff;
        ByteUploads uploads(largestUpload);
        HandoffServer server(handoff, uploads, pageOrigin);
        const QByteArray bytes = numberedBytes(2 * HandoffServer::windowBytes);
        const QString path = handoff.put(bytes);
        PageConnection stream(server);
        PageConnection grants(server);
        stream.request("GET", path);
        const QByteArray sent = bodyOf(stream.received());

        handoff.release(path);
        // The grant makes the server go on with an answer that no longer exists. It can only close
        // the connection, which tells the client that the announced length will not be reached.
        grants.request("POST", path + "/read-to/" + QString::number(sent.size()));
        grants.received();

        QCOMPARE(stream.received(), QByteArray());
        // Checked after received(), whose wait is where the socket notices the close.
        QVERIFY(stream.closedByServer());
        QVERIFY(sent == bytes.left(sent.size()));
    }

    void anUploadArrivesWholeAndIsTakenOnce()
    {
        ByteHandoff handoff;
        ByteUploads uploads(largestUpload);
        HandoffServer server(handoff, uploads, pageOrigin);
        const QString path = uploads.open();
        // As large as an upload may be, to show that the limit itself is still allowed.
        const QByteArray body = numberedBytes(largestUpload);
        PageConnection page(server);

        page.post(path, body);
        QVERIFY(page.received().startsWith("HTTP/1.1 204 No Content"));
        // An opened path accepts one body. The second is refused even though the first has not
        // been taken yet, and it must not replace it.
        page.post(path, "again");
        QVERIFY(page.received().startsWith("HTTP/1.1 404 Not Found"));

        QVERIFY(uploads.take(path) == body);
        // Taking the upload removes it, so a second take gives nothing.
        QVERIFY(!uploads.take(path));
    }

    void uploadsThatCannotBeKeptAreRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("status");

        // One byte over the limit on a properly opened path, so only the size can be the reason
        // for the refusal.
        QTest::newRow("larger than any upload may be") << "OPEN" << largestUpload + 1 << QByteArray("413 Content Too Large");
        QTest::newRow("never opened") << "/upload/made-up" << qint64(5) << QByteArray("404 Not Found");
        // Answers and uploads have separate paths: bytes cannot be posted to where an answer
        // waits.
        QTest::newRow("an answer's path") << "ANSWER" << qint64(5) << QByteArray("404 Not Found");
    }

    void uploadsThatCannotBeKeptAreRefused()
    {
        QFETCH(QString, path);
        QFETCH(qint64, size);
        QFETCH(QByteArray, status);
        ByteHandoff handoff;
        ByteUploads uploads(largestUpload);
        HandoffServer server(handoff, uploads, pageOrigin);
        const QString open = uploads.open();
        const QString answer = handoff.put("bytes");
        PageConnection page(server);

        // The words OPEN and ANSWER in a row become the real paths, which are not known until the
        // test runs; the made-up path stays as it is.
        page.post(QString(path).replace("OPEN", open).replace("ANSWER", answer), numberedBytes(size));
        QVERIFY(page.received().startsWith("HTTP/1.1 " + status));
        // No row may leave anything at the opened path, not even part of the body that was too
        // large.
        QVERIFY(!uploads.take(open));
        // The body was skipped: the connection goes on with the next request.
        page.request("GET", answer);
        QCOMPARE(bodyOf(page.received()), QByteArray("bytes"));
    }
};

// Needs an event loop for the sockets but no display.
QTEST_GUILESS_MAIN(HandoffServerTest)
#include "handoff_server_test.moc"
