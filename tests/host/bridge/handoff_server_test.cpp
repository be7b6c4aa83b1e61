#include "bridge/byte_handoff.h"
#include "bridge/handoff_server.h"

#include <QTcpSocket>
#include <QtTest>

namespace {

const QString pageOrigin = QStringLiteral("ondira://app");

// A connection to the server, as the page's fetches make them.
class PageConnection
{
public:
    explicit PageConnection(const HandoffServer &server)
    {
        const QUrl origin(server.origin());
        m_socket.connectToHost(origin.host(), quint16(origin.port()));
        QVERIFY(m_socket.waitForConnected(5000));
    }

    void request(const QByteArray &method, const QString &path)
    {
        m_socket.write(method + ' ' + path.toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n");
        m_socket.flush();
    }

    // Everything that arrives until nothing more comes for a while, or the server closes.
    QByteArray received()
    {
        while (m_socket.waitForReadyRead(300))
            m_buffer.append(m_socket.readAll());
        m_buffer.append(m_socket.readAll());
        return std::exchange(m_buffer, {});
    }

    bool closedByServer() { return m_socket.state() == QAbstractSocket::UnconnectedState; }

private:
    QTcpSocket m_socket;
    QByteArray m_buffer;
};

QByteArray headOf(const QByteArray &response)
{
    return response.left(response.indexOf("\r\n\r\n"));
}

QByteArray bodyOf(const QByteArray &response)
{
    return response.mid(response.indexOf("\r\n\r\n") + 4);
}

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
    void anAnswerTravelsAsFarAsThePageGrants()
    {
        int dropped = 0;
        ByteHandoff handoff([&dropped] { ++dropped; });
        HandoffServer server(handoff, pageOrigin);
        const qint64 window = HandoffServer::windowBytes;
        const QByteArray bytes = numberedBytes(2 * window + 100);
        const QString path = handoff.putBlocks({bytes.left(window + 7), bytes.mid(window + 7)});
        PageConnection stream(server);
        PageConnection grants(server);

        stream.request("GET", path);
        const QByteArray first = stream.received();
        QVERIFY(headOf(first).startsWith("HTTP/1.1 200 OK"));
        QVERIFY(headOf(first).contains("Content-Length: " + QByteArray::number(bytes.size())));
        QVERIFY(headOf(first).contains("Access-Control-Allow-Origin: ondira://app"));
        QCOMPARE(bodyOf(first).size(), window);

        grants.request("POST", path + "/read-to/" + QString::number(window / 2));
        QVERIFY(grants.received().startsWith("HTTP/1.1 204 No Content"));
        QCOMPARE(stream.received().size(), window / 2);

        grants.request("POST", path + "/read-to/" + QString::number(2 * window));
        grants.received();
        const QByteArray body = bodyOf(first) + bytes.mid(window, window / 2) + stream.received();
        QCOMPARE(body.size(), bytes.size());
        QVERIFY(body == bytes);
        QCOMPARE(dropped, 1);
        QCOMPARE(handoff.untakenSize(path), std::nullopt);

        // The connection serves the page's next request once the answer has ended.
        const QString next = handoff.put("next");
        stream.request("GET", next);
        QCOMPARE(bodyOf(stream.received()), QByteArray("next"));
    }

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
        HandoffServer server(handoff, pageOrigin);
        const QString waiting = handoff.put("bytes");
        PageConnection page(server);

        page.request(method, QString(path).replace("WAITING", waiting));
        QVERIFY(page.received().startsWith("HTTP/1.1 404 Not Found"));
        page.request("GET", waiting);
        QCOMPARE(bodyOf(page.received()), QByteArray("bytes"));
        page.request("GET", waiting);
        QVERIFY(page.received().startsWith("HTTP/1.1 404 Not Found"));
    }

    void anEmptyAnswerIsHandedOverOnce()
    {
        ByteHandoff handoff;
        HandoffServer server(handoff, pageOrigin);
        const QString empty = handoff.put({});
        PageConnection page(server);

        page.request("GET", empty);
        QVERIFY(page.received().contains("Content-Length: 0\r\n"));
        page.request("GET", empty);
        QVERIFY(page.received().startsWith("HTTP/1.1 404 Not Found"));
    }

    void aReleasedAnswerIsCutShort()
    {
        ByteHandoff handoff;
        HandoffServer server(handoff, pageOrigin);
        const QByteArray bytes = numberedBytes(2 * HandoffServer::windowBytes);
        const QString path = handoff.put(bytes);
        PageConnection stream(server);
        PageConnection grants(server);
        stream.request("GET", path);
        const QByteArray sent = bodyOf(stream.received());

        handoff.release(path);
        grants.request("POST", path + "/read-to/" + QString::number(sent.size()));
        grants.received();

        QCOMPARE(stream.received(), QByteArray());
        QVERIFY(stream.closedByServer());
        QVERIFY(sent == bytes.left(sent.size()));
    }
};

QTEST_GUILESS_MAIN(HandoffServerTest)
#include "handoff_server_test.moc"
