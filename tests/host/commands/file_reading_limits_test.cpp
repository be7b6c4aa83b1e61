/*
 * Runs the file-reading commands and the project save against paths and sizes they have to turn
 * down, with a few they must accept beside them. The fixtures are laid down once in a temporary
 * folder before the first test, and the tests share them. A data row names a fixture and the
 * expected message; the test runs the command, turns its result into text with describe and
 * compares the whole text, so a changed wording fails here too.
 */
#include "command_harness.h"
#include "commands/audio_file_commands.h"
#include "commands/project_file_commands.h"
#include "fake_file_dialogs.h"
#include "file_fixtures.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <functional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Command = std::function<CommandResult(const QString &)>;

// Keyed by name so that a data row can pick a command with a string, while the regular-file test
// loops over the whole table.
const QMap<QString, Command> &commands()
{
    static const QMap<QString, Command> all{
        {"read_audio_file", readAudioFile}, {"get_audio_duration", getAudioDuration}, {"read_text_file", readTextFile}};
    return all;
}

// A file of `size` bytes that takes no room on disk.
bool makeSparseFile(const QString &path, qint64 size)
{
    QFile file(path);
    // Growing an empty file with resize leaves a hole instead of written data, so even the 3 GiB
    // fixture is made quickly where the file system supports holes.
    return file.open(QIODevice::WriteOnly) && file.resize(size);
}

bool makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Copying at most one byte less than the field, into a zeroed struct, leaves a NUL at the end
    // of the name.
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    // Closing the descriptor does not remove the name that bind created, so the socket file is
    // still there for the tests.
    return bound;
}

constexpr qint64 megabyte = 1024 * 1024;

}  // namespace

// What the file commands refuse to read: anything but a regular file, a file over their limit,
// and a path that a NUL would cut short. Each refusal comes at once, and reads nothing.
class FileReadingLimitsTest : public QObject
{
    Q_OBJECT

private:
    QString pathOf(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // A plain blocking open of a pipe with no writer waits for one, so a command that opened
        // before checking the file type would hang here.
        QCOMPARE(::mkfifo(QFile::encodeName(pathOf("pipe.mp3")).constData(), 0600), 0);
        // The device has no end, and it sits behind a link, so the check has to look at the link's
        // target.
        QVERIFY(QFile::link("/dev/zero", pathOf("zero.mp3")));
        QVERIFY(makeSocket(pathOf("socket.wav")));
        QVERIFY(QDir(m_folder.path()).mkdir("folder.wav"));
        QVERIFY(writeBytes(pathOf("tone.wav"), "RIFF"));
        QVERIFY(QFile::link(pathOf("tone.wav"), pathOf("link-to-tone.wav")));
        QVERIFY(makeSparseFile(pathOf("over-clip-limit.wav"), clipSizeLimit.bytes + 1));
        // 2147483647 bytes, the largest signed 32-bit value; the next fixture, 3221225472 bytes,
        // no longer fits in one.
        QVERIFY(makeSparseFile(pathOf("just-under-2-GiB.wav"), (qint64(2) << 30) - 1));
        QVERIFY(makeSparseFile(pathOf("3-GB.wav"), qint64(3) << 30));
        QVERIFY(makeSparseFile(pathOf("over-project-limit.ond"), projectSizeLimit.bytes + 1));
    }

    void refusesWhatIsNotARegularFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");

        QTest::newRow("named pipe") << "pipe.mp3" << "\"pipe.mp3\" is a named pipe, not a regular file";
        QTest::newRow("device behind a link") << "zero.mp3" << "\"zero.mp3\" is a device, not a regular file";
        QTest::newRow("socket") << "socket.wav" << "\"socket.wav\" is a socket, not a regular file";
        // A folder gets the system's own EISDIR text, unlike the three rows above, which name the
        // file and its kind.
        QTest::newRow("folder") << "folder.wav" << systemErrorText(EISDIR);
        // System calls stop at the NUL and would see tone.wav, which exists, so without a check of
        // its own a command would read a file other than the one named.
        QTest::newRow("NUL inside the path") << QStringLiteral("tone.wav") + QChar::Null + "/x.mp3"
                                             << systemErrorText(EINVAL);
    }

    void refusesWhatIsNotARegularFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);

        for (const auto &[command, run] : commands().asKeyValueRange())
            QCOMPARE(describe(run(pathOf(name))), QStringLiteral("error ") + error);
    }

    void followsALinkToARegularFile()
    {
        // 82, 73, 70, 70 are the ASCII codes of RIFF: the bytes come back as they are, although
        // four of them make no playable clip.
        QCOMPARE(describe(readAudioFile(pathOf("link-to-tone.wav"))), QStringLiteral("bytes [82,73,70,70]"));
        QCOMPARE(describe(readTextFile(pathOf("link-to-tone.wav"))), QStringLiteral("\"RIFF\""));
    }

    void refusesAFileOverItsLimit_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");

        const QString clipLimit = QStringLiteral("(limit %1 MB)").arg(clipSizeLimit.bytes / megabyte);
        const QString projectLimit = QStringLiteral("(limit %1 MB)").arg(projectSizeLimit.bytes / megabyte);
        // The expected size is rounded up to a whole MB. One byte over the limit reads as the
        // limit plus 1, where rounding down would print the same number twice.
        QTest::newRow("clip one byte over") << "read_audio_file" << "over-clip-limit.wav"
                                            << QStringLiteral("\"over-clip-limit.wav\" is too large for a clip: %1 MB %2")
                                                   .arg(clipSizeLimit.bytes / megabyte + 1)
                                                   .arg(clipLimit);
        // 2147483647 / 1048576 is just under 2048 and rounds up to it; the 3 GiB row divides
        // evenly into 3072.
        QTest::newRow("clip of 2 GiB less a byte")
            << "read_audio_file" << "just-under-2-GiB.wav"
            << "\"just-under-2-GiB.wav\" is too large for a clip: 2048 MB " + clipLimit;
        QTest::newRow("clip of 3 GB") << "read_audio_file" << "3-GB.wav"
                                      << "\"3-GB.wav\" is too large for a clip: 3072 MB " + clipLimit;
        QTest::newRow("project one byte over")
            << "read_text_file" << "over-project-limit.ond"
            << QStringLiteral("\"over-project-limit.ond\" is too large for a project file: %1 MB %2")
                   .arg(projectSizeLimit.bytes / megabyte + 1)
                   .arg(projectLimit);
    }

    void refusesAFileOverItsLimit()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        QFETCH(QString, error);

        // A name missing from the table would yield an empty function, and calling that throws, so
        // the rows must use the table's keys.
        QCOMPARE(describe(commands()[command](pathOf(name))), QStringLiteral("error ") + error);
    }

    void readsAFileOfExactlyTheLimit()
    {
        // The limit itself is still allowed. The hole reads back as zero bytes, which are valid
        // UTF-8, so the text decoder accepts them.
        QVERIFY(makeSparseFile(pathOf("at-project-limit.ond"), projectSizeLimit.bytes));

        const CommandResult result = readTextFile(pathOf("at-project-limit.ond"));

        QVERIFY2(std::holds_alternative<TextAnswer>(result), qPrintable(errorText(result)));
        QCOMPARE(std::get<TextAnswer>(result).utf8.size(), projectSizeLimit.bytes);
    }

    void refusesToSaveAProjectOverTheLimitBeforeAsking()
    {
        FakeFileDialogs dialogs(pathOf("huge.ond"));
        ImmediateTasks tasks;
        CollectedReplies replies;

        // The dialogs have a path ready to answer with, so the empty request list below shows that
        // the size was checked before the user was asked.
        saveProject(dialogs, tasks.runTask(), QByteArray(projectSizeLimit.bytes + 1, 'x'), replies.reply());

        QCOMPARE(replies.results.size(), 1);
        QCOMPARE(describe(replies.results.first()),
                 QStringLiteral("error the project is too large to save: %1 MB (limit %2 MB)")
                     .arg(projectSizeLimit.bytes / megabyte + 1)
                     .arg(projectSizeLimit.bytes / megabyte));
        QCOMPARE(dialogs.requests.size(), 0);
        QVERIFY(!QFile::exists(pathOf("huge.ond")));
    }
};

// No window is needed, so a core application runs the tests without a display. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(FileReadingLimitsTest)
#include "file_reading_limits_test.moc"
