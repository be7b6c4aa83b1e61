/*
 * Runs the commands behind collecting a show: choosing the folder, copying the clips and writing
 * the project file. The chooser hands its result to a reply callback, while the other two return
 * theirs directly. Collecting also sends progress events through a function given by the caller,
 * which the test replaces with one that keeps the payloads.
 */
#include "command_harness.h"
#include "commands/collect_commands.h"
#include "fake_file_dialogs.h"
#include "file_fixtures.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

class CollectCommandsTest : public QObject
{
    Q_OBJECT

private:
    QString pathOf(const QString &name) const { return m_folder.filePath(name); }

    // Shared by all tests here, so the names they create must differ. The file tour.ond in
    // particular may not exist before its row runs.
    QTemporaryDir m_folder;

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }

    void theFolderChooserAnswersTheFolderOrNull_data()
    {
        QTest::addColumn<ChosenPath>("choice");
        QTest::addColumn<QString>("answer");

        QTest::newRow("chosen") << ChosenPath("/media/stage/tour") << "\"/media/stage/tour\"";
        QTest::newRow("cancelled") << ChosenPath() << "null";
    }

    void theFolderChooserAnswersTheFolderOrNull()
    {
        QFETCH(ChosenPath, choice);
        QFETCH(QString, answer);
        FakeFileDialogs dialogs(choice);
        CollectedReplies replies;

        pickCollectFolder(dialogs, replies.reply());

        QCOMPARE(dialogs.requests.size(), 1);
        QCOMPARE(dialogs.requests.first().mode, FakeFileDialogs::Mode::Folder);
        QCOMPARE(dialogs.requests.first().title, QStringLiteral("Collect Show"));
        // value(0) gives a default result if no reply came, where first() would need one to be
        // there.
        QCOMPARE(describe(replies.results.value(0)), answer);
    }

    void collectAnswersEachPathAndTellsItsProgress()
    {
        const QString door = pathOf("door.wav");
        QVERIFY(writeBytes(door, "door"));
        const QString gone = pathOf("gone.wav");
        const QString target = pathOf("tour");
        QList<QJsonValue> progress;
        const SendHostEvent sendEvent = [&progress](HostEvent event, const QJsonValue &payload) {
            // Inside the lambda a failed QCOMPARE marks the test as failed but leaves only the
            // lambda, so the collect goes on.
            QCOMPARE(nameOf(event), QStringLiteral("collect-progress"));
            progress.append(payload);
        };
        const std::atomic<bool> cancelled = false;

        const CommandResult result = collectShowClips(target, {door, gone}, "collect-3", cancelled, sendEvent);

        // QJsonObject keeps its keys sorted, which fixes their order in this text. The missing
        // clip has an error of its own while the command as a whole succeeds.
        QCOMPARE(describe(result),
                 QStringLiteral(R"([{"collectedPath":"%1","error":null,"path":"%2"},{"collectedPath":null,"error":"%3","path":"%4"}])")
                     .arg(target + "/clips/door.wav", door, systemErrorText(ENOENT), gone));
        // Only the 4 bytes of "door" count, and the missing clip adds none. The id from the call
        // comes back in the payload, so a listener can tell which collect it belongs to.
        QCOMPARE(progress.last(), QJsonValue(QJsonObject{{"collectId", "collect-3"}, {"copiedBytes", 4}, {"totalBytes", 4}}));
    }

    void aProjectFileIsWrittenOnlyWhereNothingIs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("after");

        const QByteArray written = QString("[{\"filePath\":\"/clips/é.wav\"}]").toUtf8();
        QTest::newRow("a new file") << "tour.ond" << QByteArray() << "null" << written;
        QTest::newRow("a file that exists is left whole")
            << "kept.ond" << QByteArray("[1]") << "error " + systemErrorText(EEXIST) << QByteArray("[1]");
        // QByteArray("") is empty but not null and stands for a file of no bytes. QByteArray() is
        // null and stands for no file.
        QTest::newRow("an empty file that exists is left whole")
            << "empty.ond" << QByteArray("") << "error " + systemErrorText(EEXIST) << QByteArray("");
        QTest::newRow("a folder that does not exist")
            << "missing/tour.ond" << QByteArray() << "error " + systemErrorText(ENOENT) << QByteArray();
    }

    void aProjectFileIsWrittenOnlyWhereNothingIs()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, before);
        QFETCH(QString, answer);
        QFETCH(QByteArray, after);
        const QString path = pathOf(name);
        // isEmpty would also skip the row with the empty file, which would then not exist before
        // the command.
        if (!before.isNull())
            QVERIFY(writeBytes(path, before));

        const CommandResult result = createProjectFile(path, QString("[{\"filePath\":\"/clips/é.wav\"}]").toUtf8());

        QCOMPARE(describe(result), answer);
        // Null and empty byte arrays compare as equal, so this line, not the next, tells an empty
        // file from none.
        QCOMPARE(QFile::exists(path), !after.isNull());
        QCOMPARE(readBytes(path), after);
    }
};

QTEST_GUILESS_MAIN(CollectCommandsTest)
#include "collect_commands_test.moc"
