/*
 * Checks which audio buffer size the host picks and the log line that gives the reason. The rows
 * say whether real-time priority was granted and what the option and the environment variable
 * hold; the test method passes them to chooseAudioBuffer. A given option wins over the variable,
 * and a variable from 128 to 8192 wins over the default. With neither, the size is 256 frames with
 * or without priority, and the log lines differ in their reason.
 */
#include "realtime/audio_buffer_choice.h"

#include <QtTest>

class AudioBufferChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    void priorityDecidesUnlessAskedFor_data()
    {
        QTest::addColumn<bool>("realtime");
        QTest::addColumn<int>("option");  // 0: not given
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<int>("frames");
        QTest::addColumn<QString>("logLine");

        const QString ignored = QStringLiteral("; ONDIRA_AUDIO_BUFFER_FRAMES=\"%1\" ignored: it takes 128 to 8192");
        // This text and the next stop before the closing parenthesis, so that a row can put the
        // ignored part in between.
        const QString withPriority = QStringLiteral(
            "Audio buffer: 256 frames (the audio threads have real-time priority; at 128 frames the sound breaks more "
            "often while clips load");
        const QString withoutPriority = QStringLiteral("Audio buffer: 256 frames (no real-time priority");
        QTest::newRow("real-time priority granted") << true << 0 << QByteArray() << 256 << withPriority + ")";
        QTest::newRow("no real-time priority") << false << 0 << QByteArray() << 256 << withoutPriority + ")";
        QTest::newRow("the option, with priority") << true << 512 << QByteArray() << 512
                                                   << "Audio buffer: 512 frames (asked for with --audio-buffer-frames)";
        QTest::newRow("the option wins over the variable") << false << 128 << QByteArray("1024") << 128
                                                           << "Audio buffer: 128 frames (asked for with --audio-buffer-frames)";
        QTest::newRow("the variable, without priority") << false << 0 << QByteArray("128") << 128
                                                        << "Audio buffer: 128 frames (asked for with ONDIRA_AUDIO_BUFFER_FRAMES)";
        QTest::newRow("the variable's largest size") << true << 0 << QByteArray("8192") << 8192
                                                     << "Audio buffer: 8192 frames (asked for with ONDIRA_AUDIO_BUFFER_FRAMES)";
        // 64 is a number but lies below 128, so the row expects the default of 256 and not the
        // nearest allowed size.
        QTest::newRow("a variable below the range is ignored and said so")
            << true << 0 << QByteArray("64") << 256 << withPriority + ignored.arg("64") + ")";
        QTest::newRow("a variable that is no number is ignored and said so")
            << false << 0 << QByteArray("small") << 256 << withoutPriority + ignored.arg("small") + ")";
    }

    void priorityDecidesUnlessAskedFor()
    {
        QFETCH(bool, realtime);
        QFETCH(int, option);
        QFETCH(QByteArray, variable);
        QFETCH(int, frames);
        QFETCH(QString, logLine);

        // The column's 0 becomes nullopt, so that "not given" cannot be taken for a size of 0
        // frames.
        const AudioBufferChoice choice =
            chooseAudioBuffer(realtime, option ? std::optional<int>(option) : std::nullopt, variable);
        QCOMPARE(choice.frames, frames);
        QCOMPARE(choice.logLine, logLine);
    }
};

QTEST_APPLESS_MAIN(AudioBufferChoiceTest)
#include "audio_buffer_choice_test.moc"
