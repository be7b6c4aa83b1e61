/*
 * Tests TruePeakMeter, which finds the highest level of a signal between its samples as well as on
 * them. Small generators build sines, noise, silence and joined or clipped mixtures of these. The
 * readings are compared with known crests, with libebur128 on the same samples, and with the
 * meter's own reading of the same burst placed elsewhere or cut up differently. Levels are
 * compared in decibels, except where equal or zero readings are expected.
 */
#include "decoding/true_peak_meter.h"

#include <QtTest>

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr int rate = 48000;
using Samples = QList<float>;

// `frames` of a sine at `hertz`, starting `degrees` into its cycle.
Samples sine(double hertz, double degrees, double amplitude, qsizetype frames)
{
    Samples samples(frames);
    for (qsizetype i = 0; i < frames; ++i)
        samples[i] = float(amplitude * std::sin(2 * std::numbers::pi * (hertz * double(i) / rate + degrees / 360)));
    return samples;
}

Samples silence(qsizetype frames)
{
    return Samples(frames, 0.0f);
}

// A fixed seed gives the same noise on each run, so a failure can be repeated.
Samples noise(double amplitude, qsizetype frames)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
    Samples samples(frames);
    for (float &sample : samples)
        sample = float(uniform(random));
    return samples;
}

Samples clipped(Samples samples, float limit)
{
    for (float &sample : samples)
        sample = std::clamp(sample, -limit, limit);
    return samples;
}

Samples joined(const QList<Samples> &parts)
{
    Samples whole;
    for (const Samples &part : parts)
        whole += part;
    return whole;
}

// Interleaves left and right frame by frame. The loop follows the left side, so the right one must
// be at least as long.
Samples stereo(const Samples &left, const Samples &right)
{
    Samples both;
    for (qsizetype i = 0; i < left.size(); ++i)
        both << left[i] << right[i];
    return both;
}

// Takes a linear value above 0; for 0 the result is minus infinity.
double decibels(double linear)
{
    return 20 * std::log10(linear);
}

float samplePeak(const Samples &samples)
{
    float peak = 0;
    for (const float sample : samples)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

// The meter's reading with the samples handed over `framesPerAdd` at a time, as a decoder's frames.
float truePeakOf(const Samples &samples, int channels, qsizetype framesPerAdd)
{
    TruePeakMeter meter(channels);
    // Samples are interleaved, so the frame count is the size divided by the channels, and the
    // offset below is multiplied by them again.
    const qsizetype frames = samples.size() / channels;
    // The last call gets what is left: 48000 frames at 1152 a time make 41 full calls and one of
    // 768. With no frames the meter is read without a single add.
    for (qsizetype first = 0; first < frames; first += framesPerAdd)
        meter.add(samples.constData() + first * channels, size_t(std::min(framesPerAdd, frames - first)));
    // There is no closing call before this, so the reading must already cover the last samples
    // handed in.
    return meter.peak();
}

// The library reports a linear peak per channel; the highest is taken to match the single figure
// of the meter.
double libraryTruePeak(const Samples &samples, int channels)
{
    ebur128_state *state = ebur128_init(unsigned(channels), rate, EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_float(state, samples.constData(), size_t(samples.size() / channels));
    double peak = 0;
    for (int channel = 0; channel < channels; ++channel) {
        double channelPeak = 0;
        ebur128_true_peak(state, unsigned(channel), &channelPeak);
        peak = std::max(peak, channelPeak);
    }
    ebur128_destroy(&state);
    return peak;
}

}  // namespace

class TruePeakMeterTest : public QObject
{
    Q_OBJECT

private slots:
    void readsThePeakBetweenSamples_data()
    {
        QTest::addColumn<double>("hertz");
        QTest::addColumn<double>("degrees");
        // How far the highest sample lies below the crest, in dB. At a quarter of the rate the
        // phase moves 90° per sample, from 45° to 135° and so on, and sin 45° = 0.707 is 3.01 dB
        // down. At an eighth the nearest sample is 22.5° away, and 0.924 is 0.69 dB down.
        QTest::addColumn<double>("samplesBelow");

        // Every sample falls 45° or 22.5° off the crest, and an interpolated value on it.
        QTest::newRow("a quarter of the rate at 45°") << rate / 4.0 << 45.0 << 3.01;
        QTest::newRow("an eighth of the rate at 22.5°") << rate / 8.0 << 22.5 << 0.69;
    }

    void readsThePeakBetweenSamples()
    {
        QFETCH(double, hertz);
        QFETCH(double, degrees);
        QFETCH(double, samplesBelow);
        const Samples samples = sine(hertz, degrees, 0.5, rate);

        const double reading = decibels(truePeakOf(samples, 1, rate));

        // Confirms first that the samples miss the crest: 0.5 is -6.02 dB, so the first row's
        // samples must peak at -9.03 dB. Otherwise a plain sample peak could pass the next check.
        QVERIFY2(std::abs(decibels(samplePeak(samples)) - (decibels(0.5) - samplesBelow)) < 0.01, "the fixture's samples");
        QVERIFY2(std::abs(reading - decibels(0.5)) <= 0.2, qPrintable(QString::number(reading)));
    }

    void agreesWithTheLibrary_data()
    {
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<int>("channels");

        QTest::newRow("997 Hz") << sine(997, 0, 0.5, rate) << 1;
        QTest::newRow("5 kHz at 30°") << sine(5000, 30, 0.8, rate) << 1;
        QTest::newRow("17 kHz at 80°") << sine(17000, 80, 0.4, rate) << 1;
        QTest::newRow("stereo, a sine on each side")
            << stereo(sine(440, 0, 0.3, rate), sine(rate / 4.0, 45, 0.7, rate)) << 2;
        // The samples stop at 0.5, but the smooth curve through a squared-off wave overshoots, so
        // its true peak lies higher.
        QTest::newRow("a sine clipped into a square") << clipped(sine(1000, 0, 2, rate), 0.5f) << 1;
        QTest::newRow("white noise") << noise(0.5, rate) << 1;
        // The burst's first values reach back into the skipped stretch's samples.
        QTest::newRow("a click, a quiet stretch below it, a burst")
            << joined({sine(rate / 4.0, 45, 0.6, 8), noise(0.1, rate / 2), sine(rate / 4.0, 45, 0.9, 64), noise(0.1, 1000)})
            << 1;
        // Its peak lies a quarter sample before its first sample, among the values of a silent block.
        QTest::newRow("a burst that peaks before its onset at a block's start")
            << joined({silence(TruePeakMeter::blockFrames), Samples{0.5f, -0.5f, 0.25f, -0.1f}, silence(100)}) << 1;
    }

    void agreesWithTheLibrary()
    {
        QFETCH(Samples, samples);
        QFETCH(int, channels);

        // The meter gets the signal in pieces and the library gets it whole, so agreement also
        // covers what is carried over between calls.
        const double reading = decibels(truePeakOf(samples, channels, 1152));
        const double library = decibels(libraryTruePeak(samples, channels));

        QVERIFY2(std::abs(reading - library) <= 0.2, qPrintable(QStringLiteral("%1 against %2").arg(reading).arg(library)));
    }

    void findsAPeakWhereverItFalls_data()
    {
        QTest::addColumn<Samples>("samples");
        QTest::addColumn<qsizetype>("framesPerAdd");

        // Six samples, each about 0.354 in size, from a sine whose crests reach 0.5 between them.
        const Samples burst = sine(rate / 4.0, 45, 0.5, 6);
        QTest::newRow("in the very last samples") << joined({silence(rate), burst}) << qsizetype(rate + 6);
        // 1006 frames at 100 a time leave 6 for the last call, which is exactly the burst.
        QTest::newRow("in the very last samples, in frames") << joined({silence(1000), burst}) << qsizetype(100);
        QTest::newRow("in the very first samples") << joined({burst, silence(rate)}) << qsizetype(rate + 6);
        // The first call ends after 1024 frames, 3 samples into the burst, so the peak can be
        // found only with samples kept from one call to the next.
        QTest::newRow("across a frame boundary") << joined({silence(1021), burst, silence(1000)}) << qsizetype(1024);
        // The burst again has 3 samples on each side, now around the meter's own block length.
        QTest::newRow("across a block boundary, a sample at a time")
            << joined({silence(TruePeakMeter::blockFrames - 3), burst, silence(300)}) << qsizetype(1);
    }

    // As high as the same burst reads with silence around it.
    void findsAPeakWhereverItFalls()
    {
        QFETCH(Samples, samples);
        QFETCH(qsizetype, framesPerAdd);
        // The reference reading is made in one call, with silence on both sides of the burst.
        const Samples alone = joined({silence(1000), sine(rate / 4.0, 45, 0.5, 6), silence(1000)});
        const float expected = truePeakOf(alone, 1, alone.size());

        // Makes sure the reference depends on interpolation: it must be more than 1 dB above the
        // largest sample, or the comparison below would prove little.
        QVERIFY2(decibels(expected) > decibels(samplePeak(alone)) + 1, "the burst's peak lies between its samples");
        // Cutting and position must not change the reading, so this allows just the tiny
        // difference that QCOMPARE grants floats, not a tolerance in dB.
        QCOMPARE(truePeakOf(samples, 1, framesPerAdd), expected);
    }

    void silenceHasNoPeak_data()
    {
        QTest::addColumn<qsizetype>("frames");

        QTest::newRow("nothing") << qsizetype(0);
        QTest::newRow("a few samples") << qsizetype(5);
        QTest::newRow("a second") << qsizetype(rate);
    }

    void silenceHasNoPeak()
    {
        QFETCH(qsizetype, frames);

        // Two samples per frame because the signal is stereo. The linear value is compared, since
        // silence has no finite level in decibels.
        QCOMPARE(truePeakOf(silence(2 * frames), 2, 1152), 0.0f);
    }
};

QTEST_GUILESS_MAIN(TruePeakMeterTest)
#include "true_peak_meter_test.moc"
