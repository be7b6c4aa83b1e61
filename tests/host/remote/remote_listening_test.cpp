/*
 * Covers three rules of the remote control that need no socket: where it listens for a run, who is
 * subscribed, and how often a fault is logged. Times are passed in as milliseconds, so the tests
 * step over a minute without waiting.
 */
#include "remote/remote_fault_log.h"
#include "remote/remote_followers.h"
#include "remote/remote_listening.h"

#include <QtTest>

class RemoteListeningTest : public QObject
{
    Q_OBJECT

private slots:
    void nothingListensUntilTheUserAsks_data()
    {
        QTest::addColumn<bool>("keptListening");
        QTest::addColumn<std::optional<quint16>>("port");
        QTest::addColumn<std::optional<bool>>("allNetworks");
        QTest::addColumn<QString>("listensOn");  // empty: not at all

        const std::optional<quint16> noPort;
        const std::optional<bool> noPlace;
        QTest::newRow("by default: off") << false << noPort << noPlace << "";
        QTest::newRow("turned on: this computer only") << true << noPort << noPlace << "127.0.0.1:53100 (UDP)";
        QTest::newRow("a port for this run turns it on") << false << std::optional<quint16>(9000) << noPlace
                                                         << "127.0.0.1:9000 (UDP)";
        QTest::newRow("all networks for this run") << false << noPort << std::optional(true)
                                                   << "0.0.0.0:53100 (UDP, all networks)";
        QTest::newRow("local for this run") << true << noPort << std::optional(false) << "127.0.0.1:53100 (UDP)";
    }

    void nothingListensUntilTheUserAsks()
    {
        QFETCH(bool, keptListening);
        QFETCH(std::optional<quint16>, port);
        QFETCH(std::optional<bool>, allNetworks);
        QFETCH(QString, listensOn);

        // No place means no listening; it becomes an empty string to match the table.
        const std::optional<ListenPlace> place = placeForRun({keptListening, {}}, port, allNetworks);
        QCOMPARE(place ? placeText(*place) : QString(), listensOn);
    }

    void atMostEightFollowEachForAMinuteAfterItsLastSubscription()
    {
        RemoteFollowers followers;
        for (quint16 port = 1; port <= RemoteFollowers::most; ++port)
            QCOMPARE(followers.follow({0x7f000001, port}, 0), QString());
        QCOMPARE(followers.follow({0x7f000001, 9}, 0), "already 8 subscribers: no room for another");
        // A full list still takes a peer it already holds, and its minute starts again: port 1 now
        // lasts beyond 60000, while the other seven date from 0 and are gone at exactly 60000.
        QCOMPARE(followers.follow({0x7f000001, 1}, 30000), QString());
        QCOMPARE(followers.current(59999).size(), 8);
        QCOMPARE(followers.current(60000), (QList<RemotePeer>{{0x7f000001, 1}}));
        followers.drop({0x7f000001, 1});
        QVERIFY(followers.current(60000).isEmpty());
    }

    void eachKindOfFaultIsLoggedOnceAMinute()
    {
        RemoteFaultLog log;
        const RemoteRefusal unknown{RemoteFault::UnknownAddress, "/x", "unknown address /x"};
        const RemoteRefusal busy{RemoteFault::Busy, "/ondira/stop-all", "busy"};
        QCOMPARE(log.lineFor(unknown, "127.0.0.1:5000", 0), "Remote: unknown address from 127.0.0.1:5000: unknown address /x");
        QCOMPARE(log.lineFor(unknown, "127.0.0.1:5000", 1000), std::nullopt);
        QCOMPARE(log.lineFor(unknown, "127.0.0.1:5000", 2000), std::nullopt);
        QVERIFY(log.lineFor(busy, "127.0.0.1:5000", 2000).has_value());
        // The minute is counted per kind of fault, not per sender: port 5001 gets the line that
        // reports the two held back at 1000 and 2000. The busy fault at 2000 was logged at once
        // because its kind had not occurred yet.
        QCOMPARE(log.lineFor(unknown, "127.0.0.1:5001", 60000),
                 "Remote: unknown address from 127.0.0.1:5001: unknown address /x (and 2 more of this kind since the last line)");
    }
};

QTEST_APPLESS_MAIN(RemoteListeningTest)
#include "remote_listening_test.moc"
