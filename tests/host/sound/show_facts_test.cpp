/*
 * Checks the reading of available memory from the kernel's meminfo text and the JSON object of
 * facts about the sound setup, where an unknown fact is null.
 */
#include "sound/show_facts.h"

#include <QtTest>

class ShowFactsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsMemAvailableFromMeminfo_data()
    {
        QTest::addColumn<QByteArray>("meminfo");
        QTest::addColumn<qint64>("bytes");

        QTest::newRow("as the kernel writes it")
            << QByteArray("MemTotal:        8029848 kB\nMemFree:          312412 kB\nMemAvailable:    4194304 kB\nBuffers: 1 kB\n")
            << qint64(4096) * 1024 * 1024;
        QTest::newRow("a kernel too old to say") << QByteArray("MemTotal:        8029848 kB\nMemFree:  312412 kB\n") << qint64(-1);
        QTest::newRow("unreadable") << QByteArray() << qint64(-1);
    }

    void readsMemAvailableFromMeminfo()
    {
        QFETCH(QByteArray, meminfo);
        QFETCH(qint64, bytes);

        // -1 stands for no answer in the table, as a byte count cannot be negative.
        QCOMPARE(memAvailableBytes(meminfo).value_or(-1), bytes);
    }

    void answersUnknownsAsNull()
    {
        const QJsonObject facts = showFactsJson({.soundServer = true, .realtimeHowTo = "grant it", .bufferFrames = 512}, std::nullopt);

        // QJsonObject gives its keys sorted. The unknown facts must be listed as well: a null
        // value keeps its key.
        QCOMPARE(facts.keys(), QStringList({"bufferFrames", "keptDevice", "keptDevicePresent", "memAvailableBytes", "playingDevice",
                                            "realtime", "realtimeHowTo", "soundServer"}));
        QVERIFY(facts["keptDevice"].isNull());
        QVERIFY(facts["playingDevice"].isNull());
        QVERIFY(facts["memAvailableBytes"].isNull());
        QCOMPARE(facts["bufferFrames"].toInt(), 512);
        QCOMPARE(facts["soundServer"].toBool(), true);
    }
};

QTEST_GUILESS_MAIN(ShowFactsTest)
#include "show_facts_test.moc"
