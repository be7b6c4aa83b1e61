/*
 * Drives saving, reading and loading of project files through fake dialogs, a task runner and a
 * reply collector, so no window opens. A test sets the path the dialog will answer, calls the
 * command, then looks at the reply, the number of tasks started and what lies in the folder. Every
 * test and data row gets a fresh temporary folder from init, so the folder listing can be compared
 * exactly. A scoped limit on file size stands in for a disk that fills up.
 */
#include "command_harness.h"
#include "commands/project_file_commands.h"
#include "fake_file_dialogs.h"
#include "file_fixtures.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/resource.h>

namespace {

// Lets this process write no file beyond `bytes`, the way a full disk stops a write half-way.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write fail with EFBIG instead, so it has to be set before the limit drops.
        m_previousSignal = std::signal(SIGXFSZ, SIG_IGN);
        // Lowers the soft limit and keeps the hard one, since an ordinary process could not raise
        // a lowered hard limit again.
        const rlimit limit{bytes, m_previous.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // Undone in reverse order, so the signal stays ignored until the limit is gone.
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousSignal);
    }
    // A copy would restore the old limit a second time, possibly while another instance still
    // counts on its own.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousSignal)(int) = nullptr;
};

// Mixes characters of two and three bytes in UTF-8, so a byte count and a character count differ.
const QString accentedText = QStringLiteral("{\"path\":\"/Música/Città – Ça ♪ 日本.wav\"}");

}  // namespace

class ProjectFileCommandsTest : public QObject
{
    Q_OBJECT

private:
    QString pathOf(const QString &name) const { return m_folder->filePath(name); }

    // Held by pointer so that init can replace it; the old folder is deleted with its contents
    // when the new one takes its place.
    std::unique_ptr<QTemporaryDir> m_folder;

private slots:
    // Qt Test calls this before every test function and again for each data row.
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void saveProjectWritesExactlyTheText_data()
    {
        QTest::addColumn<QByteArray>("previousBytes");
        QTest::addColumn<QString>("content");

        QTest::newRow("new file") << QByteArray() << "{\"slots\":[]}";
        // 5000 old bytes against 12 new ones: a save that wrote over the old file without
        // shortening it would leave a tail.
        QTest::newRow("over a longer file") << QByteArray(5000, 'o') << "{\"slots\":[]}";
        QTest::newRow("text beyond ASCII, no byte-order mark") << QByteArray() << accentedText;
        // Both kinds of line break must survive, so the file cannot be written in a mode that
        // translates them.
        QTest::newRow("line breaks as given, none added") << QByteArray() << "{\r\n\"a\": 1\n}";
        QTest::newRow("empty text") << QByteArray("old") << "";
    }

    void saveProjectWritesExactlyTheText()
    {
        QFETCH(QByteArray, previousBytes);
        QFETCH(QString, content);
        const QString path = pathOf("show.ond");
        // Without previous bytes no file is made, so the save has to create it.
        if (!previousBytes.isEmpty())
            QVERIFY(writeBytes(path, previousBytes));
        FakeFileDialogs dialogs(path);
        ImmediateTasks tasks;
        CollectedReplies replies;

        saveProject(dialogs, tasks.runTask(), content.toUtf8(), replies.reply());

        QCOMPARE(replies.results.size(), 1);
        QCOMPARE(describe(replies.results.first()), "\"" + path + "\"");
        QCOMPARE(readBytes(path), content.toUtf8());
        // Reading the file back through the command checks that save and read agree on the
        // encoding.
        QCOMPARE(answeredText(readTextFile(path)), content);
        // The saved file stands alone in the folder, so a helper file used during the save must be
        // gone by the time the reply comes.
        QCOMPARE(entriesOf(m_folder->path()), QStringList({"show.ond"}));
        QCOMPARE(tasks.started, 1);
    }

    void saveProjectAsksWithTheProjectFilter()
    {
        // Without a path the fake dialog acts as if the user cancelled, yet it still records the
        // request that is checked here.
        FakeFileDialogs dialogs;
        ImmediateTasks tasks;
        CollectedReplies replies;

        saveProject(dialogs, tasks.runTask(), "{}", replies.reply());

        QCOMPARE(dialogs.requests.size(), 1);
        const FakeFileDialogs::Request &request = dialogs.requests.first();
        QCOMPARE(request.mode, FakeFileDialogs::Mode::Save);
        QCOMPARE(request.filter.name, QStringLiteral("Ondira Project"));
        QCOMPARE(request.filter.extensions, QStringList({"ond"}));
        QCOMPARE(request.proposedName, QStringLiteral("progetto.ond"));
    }

    void cancelledSaveWritesNothing()
    {
        FakeFileDialogs dialogs;
        ImmediateTasks tasks;
        CollectedReplies replies;

        saveProject(dialogs, tasks.runTask(), "{}", replies.reply());

        QCOMPARE(replies.results.size(), 1);
        QCOMPARE(describe(replies.results.first()), QStringLiteral("null"));
        // The task runner is not touched after a cancel; the null reply comes without one.
        QCOMPARE(tasks.started, 0);
        QCOMPARE(entriesOf(m_folder->path()), QStringList());
    }

    void failedSaveAnswersTheErrorAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stopsHalfWay");
        QTest::addColumn<QString>("errorPart");

        QTest::newRow("folder that does not exist") << "missing/show.ond" << false << systemErrorText(ENOENT);
        QTest::newRow("path names a folder") << "folder.ond" << false << "";
        // The path is valid and the write begins, so this row shows that the old file survives a
        // failure in the middle.
        QTest::newRow("write stops half-way") << "show.ond" << true << systemErrorText(EFBIG);
    }

    void failedSaveAnswersTheErrorAndKeepsTheOldFile()
    {
        QFETCH(QString, name);
        QFETCH(bool, stopsHalfWay);
        QFETCH(QString, errorPart);
        const QByteArray oldText = "{\"old\":true}";
        QVERIFY(writeBytes(pathOf("show.ond"), oldText));
        // Takes the name that one row saves to, so a folder stands where the file should go.
        QVERIFY(QDir(m_folder->path()).mkdir("folder.ond"));
        FakeFileDialogs dialogs(pathOf(name));
        ImmediateTasks tasks;
        CollectedReplies replies;

        {
            // The limit applies to the whole process. Ending it with this block keeps it away from
            // the checks below and from whatever the test run itself writes.
            std::optional<FileSizeLimit> limit;
            // The old text has 12 bytes and the new one 48, so the write can get 12 bytes out
            // before it fails.
            if (stopsHalfWay)
                limit.emplace(oldText.size());
            saveProject(dialogs, tasks.runTask(), QByteArray(oldText.size() * 4, 'n'), replies.reply());
        }

        QCOMPARE(replies.results.size(), 1);
        const CommandResult &result = replies.results.first();
        QVERIFY2(isError(result), qPrintable(describe(result)));
        // The reply must carry some visible text, whichever way the save failed.
        QVERIFY(!errorText(result).trimmed().isEmpty());
        QVERIFY2(errorText(result).contains(errorPart), qPrintable(errorText(result)));
        // The old bytes must be intact even when the new text was partly written, which rules out
        // writing straight into the old file.
        QCOMPARE(readBytes(pathOf("show.ond")), oldText);
        QVERIFY(QFileInfo(pathOf("folder.ond")).isDir());
        QCOMPARE(entriesOf(m_folder->path()), QStringList({"folder.ond", "show.ond"}));
    }

    void readTextFileDecodesUtf8_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("answer");

        const QString invalid = QStringLiteral("error stream did not contain valid UTF-8");
        QTest::newRow("text beyond ASCII") << accentedText.toUtf8() << accentedText;
        QTest::newRow("empty file") << QByteArray() << "";
        // The three bytes of the mark decode to U+FEFF and stay in the text, so reading drops
        // nothing that a later save would have to put back.
        QTest::newRow("byte-order mark kept") << QByteArray("\xEF\xBB\xBF{}") << QStringLiteral("\uFEFF{}");
        // 0xE9 opens a three-byte sequence in UTF-8, and the space after it is no continuation
        // byte.
        QTest::newRow("latin-1 byte inside") << QByteArray("caf\xE9 noir") << invalid;
        // Here the bad sequence is cut off by the end of the file, which a decoder that waits for
        // more input could let pass.
        QTest::newRow("latin-1 byte at the end") << QByteArray("caf\xE9") << invalid;
        QTest::newRow("sequence cut short") << QByteArray("caf\xC3") << invalid;
        // The length is given because the text holds NUL bytes, at which the plain constructor
        // would stop. 0xFF cannot occur in UTF-8.
        QTest::newRow("UTF-16 text") << QByteArray("\xFF\xFE{\0}\0", 6) << invalid;
    }

    void readTextFileDecodesUtf8()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, answer);
        QVERIFY(writeBytes(pathOf("show.ond"), bytes));

        const CommandResult result = readTextFile(pathOf("show.ond"));

        // Decoded text is compared raw through answeredText, since describe adds quotes and
        // escapes.
        if (answer.startsWith("error "))
            QCOMPARE(describe(result), answer);
        else
            QCOMPARE(answeredText(result), answer);
    }

    void readTextFileFailsWithTheSystemText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("error");

        QTest::newRow("missing file") << "missing.ond" << systemErrorText(ENOENT);
        QTest::newRow("folder") << "." << systemErrorText(EISDIR);
    }

    void readTextFileFailsWithTheSystemText()
    {
        QFETCH(QString, name);
        QFETCH(QString, error);

        QCOMPARE(describe(readTextFile(pathOf(name))), QStringLiteral("error ") + error);
    }

    void readTextFileTakesARelativePathFromTheCurrentFolder()
    {
        QVERIFY(writeBytes(pathOf("relative.ond"), "{\"here\":1}"));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_folder->path()));

        const CommandResult result = readTextFile("relative.ond");

        // Restored before the comparison, so that a failure does not leave later tests in this
        // folder.
        QDir::setCurrent(previous);
        QCOMPARE(describe(result), QStringLiteral("\"{\\\"here\\\":1}\""));
    }

    void loadProjectAnswersTheChosenText_data()
    {
        QTest::addColumn<ChosenPath>("choice");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("tasks");

        // %1 is the chosen file's full path.
        QTest::newRow("cancel gives null") << ChosenPath() << "null" << 0;
        QTest::newRow("a project") << ChosenPath("show.ond") << "{\"path\":\"%1\",\"text\":\"{\\\"slots\\\":[]}\"}" << 1;
        QTest::newRow("an empty file") << ChosenPath("empty.ond") << "{\"path\":\"%1\",\"text\":\"\"}" << 1;
        QTest::newRow("not UTF-8") << ChosenPath("latin1.ond") << "error stream did not contain valid UTF-8" << 1;
        QTest::newRow("missing file") << ChosenPath("gone.ond") << "error " + systemErrorText(ENOENT) << 1;
    }

    void loadProjectAnswersTheChosenText()
    {
        QFETCH(ChosenPath, choice);
        QFETCH(QString, answer);
        QFETCH(int, tasks);
        QVERIFY(writeBytes(pathOf("show.ond"), "{\"slots\":[]}"));
        QVERIFY(writeBytes(pathOf("empty.ond"), ""));
        QVERIFY(writeBytes(pathOf("latin1.ond"), "caf\xE9"));
        // Rows hold bare names because Qt Test fills the table before init makes the folder for
        // the row, so the full path can be built here at the earliest.
        FakeFileDialogs dialogs(choice ? ChosenPath(pathOf(*choice)) : std::nullopt);
        ImmediateTasks runner;
        CollectedReplies replies;

        loadProject(dialogs, runner.runTask(), replies.reply());

        QCOMPARE(replies.results.size(), 1);
        // Rows without the marker are compared as they stand. This also keeps the empty choice of
        // the cancel row from being dereferenced.
        QCOMPARE(describe(replies.results.first()), answer.contains("%1") ? answer.arg(pathOf(*choice)) : answer);
        QCOMPARE(runner.started, tasks);
    }

    void loadProjectAsksForOneProjectFile()
    {
        FakeFileDialogs dialogs;
        ImmediateTasks tasks;
        CollectedReplies replies;

        loadProject(dialogs, tasks.runTask(), replies.reply());

        QCOMPARE(dialogs.requests.size(), 1);
        const FakeFileDialogs::Request &request = dialogs.requests.first();
        QCOMPARE(request.mode, FakeFileDialogs::Mode::Open);
        QCOMPARE(request.filter.name, QStringLiteral("Ondira Project"));
        QCOMPARE(request.filter.extensions, QStringList({"ond"}));
        // Unlike the save request, an open request proposes no name.
        QCOMPARE(request.proposedName, QString());
    }
};

QTEST_GUILESS_MAIN(ProjectFileCommandsTest)
#include "project_file_commands_test.moc"
