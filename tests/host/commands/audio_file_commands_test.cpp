/*
 * Runs three audio commands: one answers a file's bytes, one a clip's duration, and one asks the
 * user for a clip. The first two return their CommandResult directly and work on real files, while
 * the picker hands its result to a reply callback and gets a fake dialog. initTestCase writes the
 * clips and the broken files once, and the later tables refer to them by name, so a name changed
 * there has to be changed in the rows too.
 */
#include "audio_fixtures.h"
#include "command_harness.h"
#include "commands/audio_file_commands.h"
#include "fake_file_dialogs.h"
#include "file_fixtures.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

class AudioFileCommandsTest : public QObject
{
    Q_OBJECT

private:
    QString pathOf(const QString &name) const { return m_folder.filePath(name); }

    // One folder serves the whole class, so a test must not change a clip that another one reads.
    QTemporaryDir m_folder;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // writeSineClip answers a text, and the empty one means that the clip was written.
        for (const char *name : {"tone.wav", "tone.flac", "tone.ogg", "tone.mp3", "tone.m4a"})
            QCOMPARE(writeSineClip(pathOf(name), 2.5), QString());
        QVERIFY(QFile::copy(pathOf("tone.wav"), pathOf("TONE.WAV")));
        QVERIFY(writeBytes(pathOf("notes.xyz"), "plain text, not audio"));
        // The name promises a WAV file, but the bytes hold no RIFF header.
        QVERIFY(writeBytes(pathOf("damaged.wav"), QByteArray(4096, 'x')));
        // The first 12 bytes of a WAV file are "RIFF", a size and "WAVE". The chunks with the
        // format and the samples come after them and are cut off here.
        QVERIFY(writeBytes(pathOf("header-only.wav"), readBytes(pathOf("tone.wav")).left(12)));
        // With a clip's extension, the folder cannot be turned down for its name alone.
        QVERIFY(QDir(m_folder.path()).mkdir("folder.wav"));
    }

    void readAudioFileAnswersEveryByte_data()
    {
        QTest::addColumn<QByteArray>("contents");

        QByteArray everyByteValue;
        for (int value = 0; value < 256; ++value)
            everyByteValue.append(char(value));
        QByteArray largerThanOneRead(300 * 1024, '\0');
        // The values repeat every 251 bytes, out of step with buffers sized in powers of two, so a
        // block lost, doubled or swapped changes the result.
        for (qsizetype i = 0; i < largerThanOneRead.size(); ++i)
            largerThanOneRead[i] = char(i * 7 % 251);

        QTest::newRow("empty file") << QByteArray();
        // The length is given because the text holds zero bytes. Without it the array would end
        // after 5 bytes, at the first zero.
        QTest::newRow("RIFF header") << QByteArray("RIFF\x24\0\0\0WAVE", 12);
        QTest::newRow("every byte value") << everyByteValue;
        QTest::newRow("larger than one read") << largerThanOneRead;
    }

    void readAudioFileAnswersEveryByte()
    {
        QFETCH(QByteArray, contents);
        const QString path = pathOf("bytes.bin");
        QVERIFY(writeBytes(path, contents));

        const CommandResult result = readAudioFile(path);

        QVERIFY2(!isError(result), qPrintable(errorText(result)));
        // The contents must come back as raw bytes and not as a JSON value.
        QVERIFY(std::holds_alternative<BytesAnswer>(result));
        QCOMPARE(std::get<BytesAnswer>(result).bytes, contents);
    }

    void readAudioFileOfAClipStartsWithRiff()
    {
        const CommandResult result = readAudioFile(pathOf("tone.wav"));

        QVERIFY(std::holds_alternative<BytesAnswer>(result));
        const QByteArray &bytes = std::get<BytesAnswer>(result).bytes;
        QCOMPARE(bytes.size(), QFileInfo(pathOf("tone.wav")).size());
        // These four numbers are the ASCII codes of "RIFF".
        QCOMPARE(describe(BytesAnswer{bytes.left(4)}), QStringLiteral("bytes [82,73,70,70]"));
    }

    void readAudioFileFailsWithTheSystemText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");

        QTest::newRow("missing file") << "missing.wav" << systemErrorText(ENOENT);
        QTest::newRow("folder") << "folder.wav" << systemErrorText(EISDIR);
        // The path goes through a file as if it were a folder, which the system reports
        // differently from a missing file.
        QTest::newRow("below a file") << "tone.wav/inner.wav" << systemErrorText(ENOTDIR);
    }

    void readAudioFileFailsWithTheSystemText()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);

        QCOMPARE(describe(readAudioFile(pathOf(name))), QStringLiteral("error ") + error);
    }

    void getAudioDurationReadsTheHeaders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("tolerance");

        // Lossy encoders pad the stream; their headers may state a few frames more.
        QTest::newRow("wav") << "tone.wav" << 0.0;
        QTest::newRow("WAV in capitals") << "TONE.WAV" << 0.0;
        QTest::newRow("flac") << "tone.flac" << 0.0;
        QTest::newRow("ogg") << "tone.ogg" << 0.0;
        // With 0.06 a header may state between 2.44 and 2.56 seconds.
        QTest::newRow("mp3") << "tone.mp3" << 0.06;
        QTest::newRow("m4a") << "tone.m4a" << 0.06;
    }

    void getAudioDurationReadsTheHeaders()
    {
        QFETCH(QString, name);
        QFETCH(double, tolerance);

        const CommandResult result = getAudioDuration(pathOf(name));

        QVERIFY2(!isError(result), qPrintable(errorText(result)));
        QVERIFY(std::holds_alternative<JsonAnswer>(result));
        const QJsonValue seconds = std::get<JsonAnswer>(result).value;
        QVERIFY(seconds.isDouble());
        // QCOMPARE on doubles forgives only a tiny rounding difference, so formats with tolerance
        // 0 have to state the exact length.
        if (tolerance == 0.0)
            QCOMPARE(seconds.toDouble(), 2.5);
        else
            QVERIFY2(qAbs(seconds.toDouble() - 2.5) <= tolerance, qPrintable(describe(result)));
    }

    void getAudioDurationFailsWithAText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("errorPart");

        QTest::newRow("unknown extension") << "notes.xyz" << "xyz";
        // Every text contains the empty one, so for this row and the next only the check for a
        // text that is not blank counts.
        QTest::newRow("damaged file") << "damaged.wav" << "";
        QTest::newRow("header without audio") << "header-only.wav" << "";
        // On Linux 2 is the number of ENOENT.
        QTest::newRow("missing file") << "missing.wav" << "(os error 2)";
        QTest::newRow("folder") << "folder.wav" << systemErrorText(EISDIR);
    }

    void getAudioDurationFailsWithAText()
    {
        QFETCH(QString, name);
        QFETCH(QString, errorPart);

        const CommandResult result = getAudioDuration(pathOf(name));

        QVERIFY2(isError(result), qPrintable(describe(result)));
        QVERIFY(!errorText(result).trimmed().isEmpty());
        QVERIFY2(errorText(result).contains(errorPart), qPrintable(errorText(result)));
    }

    void pickAudioFileAnswersTheChoice_data()
    {
        QTest::addColumn<ChosenPath>("choice");
        QTest::addColumn<QString>("answer");

        // An empty choice stands for a cancelled dialog, which has to come back as JSON null and
        // not as an error.
        QTest::newRow("cancel") << ChosenPath() << "null";
        QTest::newRow("a clip") << ChosenPath("/clips/door bell.mp3") << "\"/clips/door bell.mp3\"";
        QTest::newRow("accented path") << ChosenPath("/música/canción.wav") << "\"/música/canción.wav\"";
    }

    void pickAudioFileAnswersTheChoice()
    {
        QFETCH(ChosenPath, choice);
        QFETCH(QString, answer);
        FakeFileDialogs dialogs(choice);
        CollectedReplies replies;

        pickAudioFile(dialogs, replies.reply());

        // The reply is counted right after the call, without an event loop, and has to come
        // exactly once.
        QCOMPARE(replies.results.size(), 1);
        QCOMPARE(describe(replies.results.first()), answer);
    }

    void pickAudioFileAsksForOneAudioFile()
    {
        FakeFileDialogs dialogs;
        CollectedReplies replies;

        pickAudioFile(dialogs, replies.reply());

        // Checked first, since first() needs a list that is not empty.
        QCOMPARE(dialogs.requests.size(), 1);
        const FakeFileDialogs::Request &request = dialogs.requests.first();
        QCOMPARE(request.mode, FakeFileDialogs::Mode::Open);
        QCOMPARE(request.filter.name, QStringLiteral("Audio"));
        // The first extension is also the dialog's default extension.
        QCOMPARE(request.filter.extensions, QStringList({"mp3", "wav", "ogg", "flac", "m4a"}));
        // The dialog opens an existing file, so no name is proposed.
        QCOMPARE(request.proposedName, QString());
    }
};

QTEST_GUILESS_MAIN(AudioFileCommandsTest)
#include "audio_file_commands_test.moc"
