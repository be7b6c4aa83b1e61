/*
 * Checks a store that keeps bytes under a path of their own until they are taken once or cleared.
 */
#include "byte_handoff.h"

#include <QtTest>

class ByteHandoffTest : public QObject
{
    Q_OBJECT

private slots:
    void bytesAreHandedOverOnceAtTheirOwnPath()
    {
        ByteHandoff handoff;
        const QString first = handoff.put("RIFF first");
        const QString second = handoff.put("second");

        QVERIFY(first.startsWith("/handoff/"));
        QVERIFY(first != second);
        // The second bytes are taken first, so a store that simply gave out its oldest entry would
        // fail.
        QCOMPARE(handoff.take(second), std::optional<QByteArray>("second"));
        QCOMPARE(handoff.take(second), std::nullopt);
        QCOMPARE(handoff.take(first), std::optional<QByteArray>("RIFF first"));
    }

    void pathsThatWereNeverHandedOutGiveNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("unknown token") << "/handoff/00000000-0000-0000-0000-000000000000";
        QTest::newRow("the folder itself") << "/handoff/";
        QTest::newRow("a page file") << "/index.html";
        // The token is only known after put has run, so this row leaves the path empty and the
        // test builds it.
        QTest::newRow("the token outside its folder") << "";
    }

    void pathsThatWereNeverHandedOutGiveNothing()
    {
        QFETCH(QString, path);
        ByteHandoff handoff;
        const QString waiting = handoff.put("bytes");

        // Cutting the 8 characters of "/handoff" leaves a slash and the real token.
        QCOMPARE(handoff.take(path.isEmpty() ? waiting.mid(QStringLiteral("/handoff").size()) : path), std::nullopt);
        // A take that finds nothing must not use up the bytes still waiting.
        QCOMPARE(handoff.take(waiting), std::optional<QByteArray>("bytes"));
    }

    void clearDropsWhatWasNeverFetched()
    {
        ByteHandoff handoff;
        const QString path = handoff.put("bytes");
        handoff.clear();
        QCOMPARE(handoff.take(path), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(ByteHandoffTest)
#include "byte_handoff_test.moc"
