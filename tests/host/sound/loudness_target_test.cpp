/*
 * Checks how a kept setting becomes a loudness target: a value among the choices is used, anything
 * else gives -23.
 */
#include "sound/loudness_target.h"

#include <QtTest>

class LoudnessTargetTest : public QObject
{
    Q_OBJECT

private slots:
    void aKeptValueCountsOnlyWhenItIsAChoice_data()
    {
        QTest::addColumn<QVariant>("kept");
        QTest::addColumn<int>("target");

        QTest::newRow("nothing kept") << QVariant() << -23;
        QTest::newRow("streams") << QVariant(-14) << -14;
        // Text that holds a number counts like the number itself.
        QTest::newRow("as the settings file's text") << QVariant(QStringLiteral("-16")) << -16;
        QTest::newRow("-18") << QVariant(-18) << -18;
        // A number between two accepted values, -18 and -23, is not rounded to either; it falls
        // back.
        QTest::newRow("no choice") << QVariant(-20) << -23;
        QTest::newRow("not a number") << QVariant(QStringLiteral("loud")) << -23;
    }

    void aKeptValueCountsOnlyWhenItIsAChoice()
    {
        QFETCH(QVariant, kept);
        QFETCH(int, target);

        QCOMPARE(LoudnessTarget::fromKept(kept), target);
    }
};

QTEST_GUILESS_MAIN(LoudnessTargetTest)
#include "loudness_target_test.moc"
