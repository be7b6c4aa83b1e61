/*
 * Makes short clips with sox, decodes them and checks the loudness result that decodeAudio fills
 * in beside the samples. One test compares the figures of steady sines with their known levels;
 * the other expects a reason in words for clips that cannot be measured. Both need the sox
 * program, and both require the decoding itself to succeed.
 */
#include "audio_fixtures.h"
#include "decoding/audio_decoder.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The result holds either the figures or a text saying why there are none; both become one line
// for failure messages and comparisons.
QString describe(const ClipLoudness &loudness)
{
    if (const auto *why = std::get_if<QString>(&loudness))
        return *why;
    const auto &figures = std::get<LoudnessFigures>(loudness);
    return QStringLiteral("%1 LUFS, LRA %2 LU, peak %3 dBTP").arg(figures.integrated).arg(figures.range).arg(figures.truePeak);
}

}  // namespace

// A clip's loudness as the decoder measures it, against reference signals made here with sox.
class LoudnessMeterTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void measuresReferenceSignals_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("integrated");
        QTest::addColumn<double>("truePeak");

        // A 1 kHz sine at a level per channel measures that level in LUFS, in stereo and in mono
        // (which plays on both speakers), at the file's own rate whatever the page plays at.
        QTest::newRow("stereo -23 dBFS") << 48000 << 2 << "10" << "-23" << -23.0 << -23.0;
        QTest::newRow("stereo -20 dBFS") << 48000 << 2 << "10" << "-20" << -20.0 << -20.0;
        QTest::newRow("stereo -23 dBFS at 44.1 kHz") << 44100 << 2 << "10" << "-23" << -23.0 << -23.0;
        QTest::newRow("mono -23 dBFS") << 48000 << 1 << "10" << "-23" << -23.0 << -23.0;
    }

    void measuresReferenceSignals()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        QFETCH(QString, seconds);
        QFETCH(QString, level);
        QFETCH(double, integrated);
        QFETCH(double, truePeak);
        // The name is built from rate, channels and level, so rows that differ in one of these do
        // not share a file. The length is not part of it.
        const QString path = m_folder.filePath(QStringLiteral("sine-%1-%2-%3.wav").arg(rate).arg(channels).arg(level));
        // With no input file, sox makes a full-scale sine and vol lowers it to the row's level.
        // 32-bit float samples avoid the rounding of an integer format. An empty answer from the
        // tool means success.
        QCOMPARE(runFixtureTool({"sox", "-n", "-r", QString::number(rate), "-c", QString::number(channels), "-b", "32", "-e",
                                 "floating-point", path, "synth", seconds, "sine", "1000", "vol", level + "dB"}),
                 QString());

        // Passed by address and filled during the call, so it has to outlive decodeAudio.
        ClipLoudness loudness;
        const auto decoded = decodeAudio({.path = path, .sampleRate = 48000, .loudness = &loudness});

        QVERIFY(std::holds_alternative<DecodedSamples>(decoded));
        // Checked before std::get, which throws when the result holds the reason text instead.
        QVERIFY2(std::holds_alternative<LoudnessFigures>(loudness), qPrintable(describe(loudness)));
        const auto figures = std::get<LoudnessFigures>(loudness);
        QVERIFY2(std::abs(figures.integrated - integrated) <= 0.1, qPrintable(describe(loudness)));
        QVERIFY2(std::abs(figures.truePeak - truePeak) <= 0.2, qPrintable(describe(loudness)));
        // A sine of constant level has no loud and quiet parts, so its range is close to 0
        // whatever the level.
        QVERIFY2(figures.range <= 0.1, qPrintable(describe(loudness)));
    }

    void saysWhyAClipHasNoFigures_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<QStringList>("effects");
        QTest::addColumn<QString>("why");

        // The null input is silent, and trim cuts two seconds from it.
        QTest::newRow("silent") << 48000 << QStringList{"trim", "0", "2"} << silentText;
        // Integrated loudness is gathered over blocks of 400 ms, and 0.2 s does not fill one.
        QTest::newRow("0.2 s") << 48000 << QStringList{"synth", "0.2", "sine", "1000", "vol", "-20dB"} << tooShortToMeasureText;
        // The library measures no rate under 16 Hz; the clip still loads.
        QTest::newRow("at 10 Hz") << 10 << QStringList{"synth", "20", "sine", "2", "vol", "-20dB"} << cannotBeMeasuredText;
    }

    void saysWhyAClipHasNoFigures()
    {
        QFETCH(int, rate);
        QFETCH(QStringList, effects);
        QFETCH(QString, why);
        // The expected reason doubles as the file name, so the reasons must differ from one
        // another and hold no slash.
        const QString path = m_folder.filePath(why + ".wav");
        // Options before the path describe the output file; the effects have to follow it.
        QCOMPARE(runFixtureTool(QStringList{"sox", "-n", "-r", QString::number(rate), "-c", "2", "-b", "16", path} + effects),
                 QString());

        ClipLoudness loudness;
        const auto decoded = decodeAudio({.path = path, .sampleRate = 48000, .loudness = &loudness});

        // A clip without figures still gives its samples: failing to measure is no decoding error.
        QVERIFY(std::holds_alternative<DecodedSamples>(decoded));
        QCOMPARE(describe(loudness), why);
    }
};

QTEST_GUILESS_MAIN(LoudnessMeterTest)
#include "loudness_meter_test.moc"
