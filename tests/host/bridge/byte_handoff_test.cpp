/*
 * Checks how byte answers wait under a path until they are taken. Each test fills a handoff of its
 * own and takes ranges by start and exclusive end. A take gives no value once the bytes are gone
 * or the range does not fit. Where a callback is passed, a counter shows how often the handoff
 * reported that nothing waits any more.
 */
#include "bridge/byte_handoff.h"

#include <QtTest>

class ByteHandoffTest : public QObject
{
    Q_OBJECT

private slots:
    // The two answers are taken independently: the second is used up first, while the first still
    // waits. Ranges 0 to 4 and 4 to 10 split its ten bytes into "RIFF" and " first".
    void bytesAreHandedOverInRangesUntilTheirEnd()
    {
        ByteHandoff handoff;
        const QString first = handoff.put("RIFF first");
        const QString second = handoff.put("second");

        QVERIFY(first.startsWith("/handoff/"));
        QVERIFY(first != second);
        QCOMPARE(handoff.take(second, 0, 6), std::optional<QByteArray>("second"));
        QCOMPARE(handoff.take(second, 0, 6), std::nullopt);
        QCOMPARE(handoff.take(first, 0, 4), std::optional<QByteArray>("RIFF"));
        QCOMPARE(handoff.take(first, 4, 10), std::optional<QByteArray>(" first"));
        QCOMPARE(handoff.take(first, 0, 4), std::nullopt);
    }

    // The range 0 to 0 already reaches the end of an empty answer. The first take must give a
    // value that holds no bytes, which is not the same as giving no value.
    void anEmptyAnswerIsHandedOverOnce()
    {
        ByteHandoff handoff;
        const QString empty = handoff.put({});

        QCOMPARE(handoff.take(empty, 0, 0), std::optional<QByteArray>(""));
        QCOMPARE(handoff.take(empty, 0, 0), std::nullopt);
    }

    // Five bytes wait, so an end of 6 is one too far, and 3 to 1 runs backwards. The other rows
    // have a fitting range but a wrong path.
    void pathsThatNameNoWaitingRangeGiveNothing_data()
    {
        // WAITING stands for the path the five bytes wait at.
        QTest::addColumn<QString>("path");
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("end");
        QTest::newRow("unknown token") << "/handoff/00000000-0000-0000-0000-000000000000" << 0LL << 5LL;
        QTest::newRow("the folder itself") << "/handoff/" << 0LL << 5LL;
        QTest::newRow("a page file") << "/index.html" << 0LL << 5LL;
        QTest::newRow("a range of it") << "WAITING/0-5" << 0LL << 5LL;
        QTest::newRow("past the end") << "WAITING" << 0LL << 6LL;
        QTest::newRow("before the start") << "WAITING" << -1LL << 5LL;
        QTest::newRow("backwards") << "WAITING" << 3LL << 1LL;
    }

    void pathsThatNameNoWaitingRangeGiveNothing()
    {
        QFETCH(QString, path);
        QFETCH(qint64, start);
        QFETCH(qint64, end);
        ByteHandoff handoff;
        const QString waiting = handoff.put("bytes");

        QCOMPARE(handoff.take(QString(path).replace("WAITING", waiting), start, end), std::nullopt);
        // A refused take must not use up the answer: it can still be taken whole.
        QCOMPARE(handoff.take(waiting, 0, 5), std::optional<QByteArray>("bytes"));
    }

    // The blocks cover offsets 0 to 4, 4 to 8 and 8 to 10. A take stops at the end of the block it
    // starts in, so asking for 0 to 6 gives only four bytes and the caller goes on from 4.
    void blocksAreFreedOnceTheRangesHavePassedThem()
    {
        int dropped = 0;
        ByteHandoff handoff([&dropped] { ++dropped; });
        const QString path = handoff.putBlocks({"abcd", "efgh", "ij"});

        QCOMPARE(handoff.take(path, 0, 6), std::optional<QByteArray>("abcd"));
        QCOMPARE(handoff.take(path, 4, 6), std::optional<QByteArray>("ef"));
        // The range that ended at 6 has passed the first block, so its bytes cannot be taken
        // again.
        QCOMPARE(handoff.take(path, 0, 4), std::nullopt);
        QCOMPARE(handoff.take(path, 6, 10), std::optional<QByteArray>("gh"));
        QCOMPARE(handoff.take(path, 8, 10), std::optional<QByteArray>("ij"));
        QCOMPARE(handoff.take(path, 8, 10), std::nullopt);
        // Counted once for the whole answer, not once for each block.
        QCOMPARE(dropped, 1);
    }

    void aWholeBlockIsHandedOverWithoutACopy()
    {
        ByteHandoff handoff;
        const QByteArray samples(4096, 's');
        const QString path = handoff.putBlocks({samples, "summary"});

        const std::optional<QByteArray> range = handoff.take(path, 0, 4096 + 7);
        QVERIFY(range);
        QCOMPARE(range->size(), 4096);
        // Compares addresses, not contents: the range must share the memory of the block that was
        // put in. It is 4096 bytes long although 4103 were asked for.
        QVERIFY(range->constData() == samples.constData());
    }

    void memoryIsGivenBackOnceNoAnswerWaits()
    {
        int dropped = 0;
        ByteHandoff handoff([&dropped] { ++dropped; });
        const QString first = handoff.put("first");
        const QString second = handoff.put("second");

        QVERIFY(handoff.take(first, 0, 5));
        // The second answer still waits, so the callback must not have run yet.
        QCOMPARE(dropped, 0);
        handoff.release(second);
        QCOMPARE(dropped, 1);
    }

    // The second release of the same path must change nothing.
    void aReleasedAnswerIsDroppedOnce()
    {
        int dropped = 0;
        ByteHandoff handoff([&dropped] { ++dropped; });
        const QString path = handoff.putBlocks({"samples", "summary"});
        const QString other = handoff.put("kept");

        handoff.release(path);
        handoff.release(path);

        // Offsets 7 to 14 are the whole second block, which shows that a release drops every block
        // and not just the first.
        QCOMPARE(handoff.take(path, 7, 14), std::nullopt);
        QCOMPARE(handoff.take(other, 0, 4), std::optional<QByteArray>("kept"));
        // The one call came when the other answer was taken, as only then did nothing wait.
        QCOMPARE(dropped, 1);
    }

    void clearDropsWhatWasNeverFetched()
    {
        ByteHandoff handoff;
        const QString path = handoff.put("bytes");
        handoff.clear();
        QCOMPARE(handoff.take(path, 0, 5), std::nullopt);
    }
};

// Runs without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(ByteHandoffTest)
#include "byte_handoff_test.moc"
