/*
 * Checks which way to real-time audio is planned from facts about the system, and the log line
 * that goes with it. The rows pin the order: the web engine itself if the priority limit is high
 * enough, then direct promotion if the process may schedule threads, then RealtimeKit if it allows
 * a priority above 0, and otherwise none. The test method builds RealtimeFacts from the columns
 * and compares the plan's way and text.
 */
#include "realtime/realtime_plan.h"

#include <QtTest>

// Lets QVariant carry the enum, which addColumn and QFETCH rely on.
Q_DECLARE_METATYPE(RealtimeWay)

class RealtimePlanTest : public QObject
{
    Q_OBJECT

private slots:
    void theFirstWayTheSystemAllowsIsTaken_data()
    {
        QTest::addColumn<int>("priorityLimit");
        QTest::addColumn<bool>("mayScheduleAnyThread");
        QTest::addColumn<int>("realtimeKitMaxPriority");  // -1: RealtimeKit did not answer
        QTest::addColumn<RealtimeWay>("way");
        QTest::addColumn<QString>("logLine");

        // The test method sets this same text as RealtimeKit's error, so the two have to be
        // changed together.
        const QString absent = QStringLiteral("The name org.freedesktop.RealtimeKit1 was not provided by any .service files "
                                              "(org.freedesktop.DBus.Error.ServiceUnknown)");
        // arg() fills the lowest marker first, so the rows give the limit for %1 before the reason
        // for %2.
        const QString notGranted = QStringLiteral("Real-time audio: not granted (RLIMIT_RTPRIO %1, no CAP_SYS_NICE, %2). To grant it, ")
                                   + howToGrantRealtime() + '.';
        QTest::newRow("the audio group's limit") << 95 << false << -1 << RealtimeWay::EngineItself
                                                 << "Real-time audio: the web engine promotes its audio threads itself (RLIMIT_RTPRIO 95)";
        // The limit of 8 wins although the other two ways are open as well. Together with the next
        // row, where 5 is too low, this places the needed limit above 5 and at most at 8.
        QTest::newRow("a limit just high enough, with the capability too") << 8 << true << 20 << RealtimeWay::EngineItself
                                                 << "Real-time audio: the web engine promotes its audio threads itself (RLIMIT_RTPRIO 8)";
        QTest::newRow("a limit below the engine's priority, with the capability")
            << 5 << true << -1 << RealtimeWay::Direct
            << "Real-time audio: the audio threads are promoted directly (the process may set real-time scheduling)";
        QTest::newRow("root without a limit") << 0 << true << -1 << RealtimeWay::Direct
                                              << "Real-time audio: the audio threads are promoted directly (the process may set real-time scheduling)";
        QTest::newRow("RealtimeKit answers") << 0 << false << 20 << RealtimeWay::RealtimeKit
                                             << "Real-time audio: RealtimeKit promotes the audio threads (its highest priority 20)";
        // A highest priority of 3 still counts as an offer, while the 0 in the next row does not.
        QTest::newRow("RealtimeKit allows less than the engine's priority") << 0 << false << 3 << RealtimeWay::RealtimeKit
                                             << "Real-time audio: RealtimeKit promotes the audio threads (its highest priority 3)";
        QTest::newRow("RealtimeKit allows nothing") << 0 << false << 0 << RealtimeWay::None
                                                    << notGranted.arg(0).arg("RealtimeKit allows no real-time priority");
        QTest::newRow("no RealtimeKit, a low limit") << 5 << false << -1 << RealtimeWay::None
                                                     << notGranted.arg(5).arg("RealtimeKit did not answer: " + absent);
    }

    void theFirstWayTheSystemAllowsIsTaken()
    {
        QFETCH(int, priorityLimit);
        QFETCH(bool, mayScheduleAnyThread);
        QFETCH(int, realtimeKitMaxPriority);
        QFETCH(RealtimeWay, way);
        QFETCH(QString, logLine);

        // The RealtimeKit half starts empty, and then either the priority or the error is filled
        // in, as after a real answer or a failed one.
        RealtimeFacts facts{priorityLimit, mayScheduleAnyThread, std::nullopt, QString()};
        // 0 has to pass as an answer, since the plan words it differently from no answer.
        if (realtimeKitMaxPriority >= 0)
            facts.realtimeKitMaxPriority = realtimeKitMaxPriority;
        else
            facts.realtimeKitError = QStringLiteral("The name org.freedesktop.RealtimeKit1 was not provided by any .service files "
                                                    "(org.freedesktop.DBus.Error.ServiceUnknown)");
        const RealtimePlan plan = planRealtime(facts);
        QCOMPARE(plan.way, way);
        QCOMPARE(plan.logLine, logLine);
    }
};

QTEST_GUILESS_MAIN(RealtimePlanTest)
#include "realtime_plan_test.moc"
