/*
 * Checks how a list of candidate paths becomes one found clip, and how a list of such lists
 * becomes a JSON array of answers. A folder tree is built once and not changed afterwards; the
 * rows give names relative to it, and the tests turn them into full paths before calling.
 */
#include "command_harness.h"
#include "commands/moved_clip_commands.h"
#include "file_fixtures.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// A moved show's folder, made at test time: a clip in sfx/, one at the top, a folder and a named
// pipe whose names look like clips.
class MovedClipCommandsTest : public QObject
{
    Q_OBJECT

private:
    QString pathOf(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // mkpath also makes play and play/sfx on the way, so it comes before the files that go
        // into them.
        QVERIFY(QDir(m_folder.path()).mkpath("play/sfx/folder.wav"));
        QVERIFY(writeBytes(pathOf("play/sfx/door.wav"), "RIFF"));
        QVERIFY(writeBytes(pathOf("play/door.wav"), "RIFF"));
        QCOMPARE(::mkfifo(QFile::encodeName(pathOf("play/sfx/pipe.wav")).constData(), 0600), 0);
    }

    void answersTheFirstReadableCandidate_data()
    {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("found");  // relative to the folder; empty for null

        // The first path does not exist and the last one does, so the expected answer shows that
        // the search stops at the first match.
        QTest::newRow("longest tail first") << QStringList{"play/play/sfx/door.wav", "play/sfx/door.wav", "play/door.wav"}
                                            << "play/sfx/door.wav";
        QTest::newRow("a later candidate") << QStringList{"play/sfx/gone.wav", "play/door.wav"} << "play/door.wav";
        QTest::newRow("none there") << QStringList{"play/sfx/gone.wav", "gone.wav"} << "";
        // Expects names to be matched exactly, which holds on a case-sensitive file system.
        QTest::newRow("a name that matches only in case") << QStringList{"play/sfx/Door.wav", "PLAY/door.wav"} << "";
        QTest::newRow("a folder is no clip") << QStringList{"play/sfx/folder.wav", "play/door.wav"} << "play/door.wav";
        // The pipe exists under a fitting name, so a check for existence alone would answer it.
        QTest::newRow("a named pipe is no clip") << QStringList{"play/sfx/pipe.wav"} << "";
        QTest::newRow("no candidates") << QStringList{} << "";
    }

    void answersTheFirstReadableCandidate()
    {
        QFETCH(QStringList, candidates);
        QFETCH(QString, found);
        QStringList paths;
        for (const QString &candidate : candidates)
            paths.append(pathOf(candidate));

        const QJsonValue answer = firstReadableFile(paths);

        QCOMPARE(answer, found.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(pathOf(found)));
    }

    void aRelativeCandidateIsAnsweredFromTheCurrentFolder()
    {
        const QString previous = QDir::currentPath();
        QDir::setCurrent(m_folder.path());

        const QJsonValue answer = firstReadableFile({"play/sfx/door.wav"});

        // The current folder belongs to the whole process. It is put back before the comparison,
        // because a failing QCOMPARE returns from the test at once.
        QDir::setCurrent(previous);
        // A relative candidate comes back as a full path.
        QCOMPARE(answer, QJsonValue(pathOf("play/sfx/door.wav")));
    }

    void answersEachListInOrder()
    {
        // One answer per list, at the list's own position: a list without a match and an empty
        // list both give null, so the caller can pair answers with lists.
        const QJsonArray lists{QJsonArray{pathOf("gone.wav")}, QJsonArray{pathOf("play/door.wav")}, QJsonArray{}};

        QCOMPARE(describe(findMovedClips(lists)), QStringLiteral("[null,\"%1\",null]").arg(pathOf("play/door.wav")));
    }
};

QTEST_GUILESS_MAIN(MovedClipCommandsTest)
#include "moved_clip_commands_test.moc"
