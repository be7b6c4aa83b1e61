#include "audio_fixtures.h"
#include "command_harness.h"
#include "commands/command_dispatcher.h"
#include "commands/decode_commands.h"
#include "fake_file_dialogs.h"
#include "project_stores.h"
#include "file_fixtures.h"

#include <QJsonObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>
#include <QtTest>

#include <cmath>
#include <mutex>

namespace {

constexpr int pageRate = 48000;
constexpr double fixtureSeconds = 1.5;
// A sine at half scale.
const double sineRms = 0.5 / std::sqrt(2.0);

// The samples of each channel and the summary's minima and maxima, read back from the answer's
// bytes as the page reads them.
struct DecodedClip
{
    QJsonObject clip;
    QList<QList<float>> channels;
    QList<QList<float>> minima;
    QList<QList<float>> maxima;
};

QList<float> floatsAt(const QByteArray &bytes, qint64 start, qint64 count)
{
    QList<float> values(count);
    std::memcpy(values.data(), bytes.constData() + start * 4, size_t(count) * 4);
    return values;
}

DecodedClip readBack(const CommandResult &result)
{
    const auto &audio = std::get<AudioAnswer>(result);
    QByteArray bytes;
    for (const QByteArray &block : audio.blocks)
        bytes += block;
    DecodedClip decoded{audio.clip, {}, {}, {}};
    const int channels = decoded.clip["channels"].toInt();
    const qint64 frames = qint64(decoded.clip["frames"].toDouble());
    const qint64 blocks = qint64(decoded.clip["summaryBlocks"].toDouble());
    for (int channel = 0; channel < channels; ++channel)
        decoded.channels.append(floatsAt(bytes, frames * channel, frames));
    const qint64 summaryStart = frames * channels;
    for (int channel = 0; channel < channels; ++channel) {
        decoded.minima.append(floatsAt(bytes, summaryStart + 2 * blocks * channel, blocks));
        decoded.maxima.append(floatsAt(bytes, summaryStart + 2 * blocks * channel + blocks, blocks));
    }
    if (bytes.size() != (summaryStart + 2 * blocks * channels) * 4)
        qWarning("the answer holds %lld bytes more than its layout", bytes.size() - (summaryStart + 2 * blocks * channels) * 4);
    return decoded;
}

double rms(const QList<float> &samples)
{
    double sum = 0;
    for (const float sample : samples)
        sum += double(sample) * sample;
    return std::sqrt(sum / double(samples.size()));
}

// A WAV file's header stating `dataBytes` of samples with `bits` bits each, in integers (format
// 1) or floating point (format 3).
QByteArray wavHeader(int format, int channels, int rate, int bits, quint32 dataBytes)
{
    QByteArray header(44, '\0');
    char *at = header.data();
    const int frameBytes = channels * bits / 8;
    const quint32 data = dataBytes;
    std::memcpy(at, "RIFF", 4);
    qToLittleEndian<quint32>(36 + data, at + 4);
    std::memcpy(at + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, at + 16);
    qToLittleEndian<quint16>(quint16(format), at + 20);
    qToLittleEndian<quint16>(quint16(channels), at + 22);
    qToLittleEndian<quint32>(quint32(rate), at + 24);
    qToLittleEndian<quint32>(quint32(rate * frameBytes), at + 28);
    qToLittleEndian<quint16>(quint16(frameBytes), at + 32);
    qToLittleEndian<quint16>(quint16(bits), at + 34);
    std::memcpy(at + 36, "data", 4);
    qToLittleEndian<quint32>(data, at + 40);
    return header;
}

QStringList soxSine(const QString &path, int rate, int channels, const QStringList &format)
{
    return QStringList{"sox", "-n", "-r", QString::number(rate), "-c", QString::number(channels)} + format
           + QStringList{path, "synth", QString::number(fixtureSeconds), "sine", "440", "vol", "0.5"};
}

QStringList ffmpegSine(const QString &path, int channels, const QStringList &codec)
{
    const QString sine = QStringLiteral("0.5*sin(2*PI*440*t)");
    const QString source = QStringLiteral("aevalsrc=%1:s=44100:d=%2")
                               .arg(QStringList(channels, sine).join('|'))
                               .arg(fixtureSeconds);
    return QStringList{"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source} + codec + QStringList{path};
}

// Answers and events given on any thread, kept in order.
struct ThreadSafeRecord
{
    std::mutex mutex;
    QStringList answers;
    QList<QJsonObject> progress;
    QSemaphore progressArrived;

    CommandReply reply()
    {
        return [this](CommandResult result) {
            const std::lock_guard lock(mutex);
            answers.append(describe(result));
        };
    }
    SendHostEvent sendEvent()
    {
        return [this](HostEvent event, const QJsonValue &payload) {
            const std::lock_guard lock(mutex);
            if (event == HostEvent::DecodeProgress)
                progress.append(payload.toObject());
            progressArrived.release();
        };
    }
};

const std::atomic<bool> notAbandoned{false};
const SendHostEvent noEvents = [](HostEvent, const QJsonValue &) {};

}  // namespace

class DecodeCommandsTest : public QObject
{
    Q_OBJECT

private:
    QString pathOf(const QString &name) const { return m_folder.filePath(name); }
    CommandResult decode(const QString &name, int rate = pageRate) const
    {
        return decodeAudioFile(pathOf(name), rate, "load-1", notAbandoned, noEvents);
    }

    QTemporaryDir m_folder;
    ProjectStores m_stores;

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void decodesEachFormatToItsLengthAndLevel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("channels");
        QTest::addColumn<double>("levelTolerance");

        // Lossy encoders change a sine's level by a few percent themselves.
        const auto row = [this](const char *name, const QStringList &command, int channels) {
            const bool lossy = QString(name).contains(QRegularExpression("mp3|ogg|m4a"));
            QTest::newRow(name) << QString(name) << command << channels << (lossy ? 0.02 : 0.005);
        };
        const QStringList integer{"-e", "signed-integer"};
        row("u8-mono-22k.wav", soxSine(pathOf("u8-mono-22k.wav"), 22050, 1, {"-b", "8", "-e", "unsigned-integer"}), 1);
        row("s16-stereo-44k.wav", soxSine(pathOf("s16-stereo-44k.wav"), 44100, 2, QStringList{"-b", "16"} + integer), 2);
        row("s24-stereo-48k.wav", soxSine(pathOf("s24-stereo-48k.wav"), 48000, 2, QStringList{"-b", "24"} + integer), 2);
        row("s16-mono-96k.wav", soxSine(pathOf("s16-mono-96k.wav"), 96000, 1, QStringList{"-b", "16"} + integer), 1);
        row("f32-mono-48k.wav", soxSine(pathOf("f32-mono-48k.wav"), 48000, 1, {"-b", "32", "-e", "floating-point"}), 1);
        row("f32-stereo-96k.wav", soxSine(pathOf("f32-stereo-96k.wav"), 96000, 2, {"-b", "32", "-e", "floating-point"}), 2);
        row("cbr.mp3", ffmpegSine(pathOf("cbr.mp3"), 2, {"-c:a", "libmp3lame", "-b:a", "192k"}), 2);
        row("vbr.mp3", ffmpegSine(pathOf("vbr.mp3"), 1, {"-c:a", "libmp3lame", "-q:a", "4"}), 1);
        row("vorbis.ogg", ffmpegSine(pathOf("vorbis.ogg"), 2, {"-c:a", "libvorbis", "-q:a", "5"}), 2);
        row("lossless.flac", soxSine(pathOf("lossless.flac"), 44100, 2, {}), 2);
        row("aac.m4a", ffmpegSine(pathOf("aac.m4a"), 2, {"-c:a", "aac", "-f", "ipod"}), 2);
    }

    void decodesEachFormatToItsLengthAndLevel()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, command);
        QFETCH(int, channels);
        QFETCH(double, levelTolerance);
        QCOMPARE(runFixtureTool(command), QString());

        const CommandResult result = decode(name);

        QVERIFY2(std::holds_alternative<AudioAnswer>(result), qPrintable(describe(result)));
        const DecodedClip decoded = readBack(result);
        QCOMPARE(decoded.clip["channels"].toInt(), channels);
        QCOMPARE(decoded.clip["sampleRate"].toInt(), pageRate);
        QCOMPARE(decoded.clip["frames"].toDouble(), fixtureSeconds * pageRate);
        for (const QList<float> &samples : decoded.channels)
            QVERIFY2(std::abs(rms(samples) - sineRms) < levelTolerance, qPrintable(QString::number(rms(samples))));
    }

    void summaryHoldsEachWholeBlocksExtremes()
    {
        // Five whole blocks and a part: in block b, channel 0 peaks at (b + 1) / 10 and dips to
        // -(b + 1) / 20; channel 1 is its mirror image. The part's extremes are larger than any.
        constexpr qint64 frames = 5 * 256 + 100;
        QByteArray wav = wavHeader(3, 2, pageRate, 32, frames * 2 * 4);
        for (qint64 frame = 0; frame < frames; ++frame) {
            const qint64 block = frame / 256;
            const float peak = frame % 256 == 7 ? float(block + 1) / 10 : frame % 256 == 200 ? -float(block + 1) / 20 : 0;
            for (const float sample : {peak, -peak}) {
                char bytes[4];
                qToLittleEndian<float>(sample, bytes);
                wav.append(bytes, 4);
            }
        }
        QVERIFY(writeBytes(pathOf("blocks.wav"), wav));

        const DecodedClip decoded = readBack(decode("blocks.wav"));

        QCOMPARE(decoded.clip["summaryBlock"].toInt(), 256);
        QCOMPARE(decoded.clip["summaryBlocks"].toInt(), 5);
        QCOMPARE(decoded.channels.at(0).at(256 + 7), 0.2f);
        QCOMPARE(decoded.channels.at(1).at(256 + 7), -0.2f);
        const QList<float> peaks{0.1f, 0.2f, 0.3f, 0.4f, 0.5f};
        const QList<float> dips{-0.05f, -0.1f, -0.15f, -0.2f, -0.25f};
        QCOMPARE(decoded.maxima.at(0), peaks);
        QCOMPARE(decoded.minima.at(0), dips);
        QCOMPARE(decoded.maxima.at(1), QList<float>({0.05f, 0.1f, 0.15f, 0.2f, 0.25f}));
        QCOMPARE(decoded.minima.at(1), QList<float>({-0.1f, -0.2f, -0.3f, -0.4f, -0.5f}));
    }

    void refusesWhatItCannotDecode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");

        QVERIFY(writeBytes(pathOf("empty.mp3"), {}));
        QVERIFY(writeBytes(pathOf("notes.mp3"), "Cue 12: bring the rain in slowly, then the thunder.\n"));
        QCOMPARE(writeSineClip(pathOf("whole.wav"), 2), QString());
        const QByteArray whole = readBytes(pathOf("whole.wav"));
        QVERIFY(writeBytes(pathOf("half.wav"), whole.left(whole.size() / 2)));
        // 8-bit mono at 8 kHz whose header claims almost 4 GB of samples, about six days.
        QVERIFY(writeBytes(pathOf("claims-days.wav"), wavHeader(1, 1, 8000, 8, 0xFFFFFFF0) + QByteArray(8000, '\x80')));
        // Two hours of stereo at 48 kHz that take no room on the disk.
        constexpr qint64 twoHours = qint64(2) * 3600 * pageRate;
        QVERIFY(writeBytes(pathOf("sparse.wav"), wavHeader(3, 2, pageRate, 32, quint32(twoHours * 2 * 4))));
        QVERIFY(QFile::resize(pathOf("sparse.wav"), 44 + twoHours * 2 * 4));
        QCOMPARE(runFixtureTool({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=black:s=32x32:d=0.5", "-c:v",
                                 "mpeg4", pathOf("silent-film.mp4")}),
                 QString());
        QVERIFY(QDir(m_folder.path()).mkdir("folder.wav"));

        QTest::newRow("empty file") << "empty.mp3" << "\"empty.mp3\" is empty";
        QTest::newRow("text named .mp3") << "notes.mp3" << "\"notes.mp3\" is not in an audio format the decoder knows";
        QTest::newRow("WAV cut in half") << "half.wav" << "\"half.wav\" is damaged: it ends at 0:00:01 of the 0:00:02 it states";
        QTest::newRow("header claims days") << "claims-days.wav"
                                            << "\"claims-days.wav\" is too long for a clip: 149:07:51 (limit 3:00:00)";
        QTest::newRow("sparse two hours") << "sparse.wav" << "\"sparse.wav\" is too long for a clip: 2:00:00 (limit 1:30:00)";
        QTest::newRow("no audio stream") << "silent-film.mp4" << "\"silent-film.mp4\" has no audio stream";
        QTest::newRow("missing file") << "missing.wav" << systemErrorText(ENOENT);
        QTest::newRow("folder") << "folder.wav" << systemErrorText(EISDIR);
    }

    void refusesWhatItCannotDecode()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);

        const CommandResult result = decode(name);

        QCOMPARE(describe(result), "error " + error);
        QVERIFY(!std::holds_alternative<AudioAnswer>(result));
    }

    void aCancelStopsOnlyTheDecodeWithItsIdEvenBeforeItStarts()
    {
        QCOMPARE(writeSineClip(pathOf("short.wav"), 0.5), QString());
        QSemaphore poolBusy;
        QThreadPool pool;
        pool.setMaxThreadCount(1);
        pool.start([&poolBusy] { poolBusy.acquire(); });
        ThreadSafeRecord record;
        FakeFileDialogs dialogs;
        CommandDispatcher dispatcher(
            dialogs, [&pool](std::function<void()> task) { pool.start(std::move(task)); }, {}, record.sendEvent(), m_stores.uploads, m_stores.recovery);
        const auto decode = [&](const char *loadId) {
            dispatcher.dispatch("decode_audio_file",
                                QJsonObject{{"path", pathOf("short.wav")}, {"sampleRate", 8000}, {"loadId", loadId}},
                                record.reply());
        };

        decode("superseded");
        decode("latest");
        dispatcher.dispatch("cancel_audio_decode", QJsonObject{{"loadId", "superseded"}}, record.reply());
        dispatcher.dispatch("cancel_audio_decode", QJsonObject{{"loadId", "never-started"}}, record.reply());
        QCOMPARE(record.answers, QStringList({"null", "null"}));
        poolBusy.release();
        pool.waitForDone();

        QCOMPARE(record.answers.size(), 4);
        QCOMPARE(record.answers.at(2), "error the load was abandoned");
        QVERIFY2(record.answers.at(3).startsWith("audio "), qPrintable(record.answers.at(3)));
    }

    void aDecodeUnderWayReportsProgressAndStopsWhenCancelled()
    {
        // Long enough to run for seconds: three minutes taken up to 96 kHz.
        QCOMPARE(runFixtureTool({"sox", "-n", "-r", "44100", "-c", "1", pathOf("long.flac"), "synth", "180", "sine", "440"}),
                 QString());
        QThreadPool pool;
        ThreadSafeRecord record;
        FakeFileDialogs dialogs;
        CommandDispatcher dispatcher(
            dialogs, [&pool](std::function<void()> task) { pool.start(std::move(task)); }, {}, record.sendEvent(), m_stores.uploads, m_stores.recovery);

        dispatcher.dispatch("decode_audio_file",
                            QJsonObject{{"path", pathOf("long.flac")}, {"sampleRate", 96000}, {"loadId", "bed"}},
                            record.reply());
        QVERIFY(record.progressArrived.tryAcquire(1, 30000));
        dispatcher.dispatch("cancel_audio_decode", QJsonObject{{"loadId", "bed"}}, record.reply());
        pool.waitForDone();

        // The cancel's own answer and the decode's may come in either order.
        record.answers.sort();
        QCOMPARE(record.answers, QStringList({"error the load was abandoned", "null"}));
        const QJsonObject first = record.progress.first();
        QCOMPARE(first["loadId"].toString(), "bed");
        QVERIFY2(first["fraction"].toDouble() > 0 && first["fraction"].toDouble() < 1, qPrintable(QString::number(first["fraction"].toDouble())));
    }
};

QTEST_GUILESS_MAIN(DecodeCommandsTest)
#include "decode_commands_test.moc"
