/*
 * Collects clips into real temporary folders and checks the answer, the files on disk and the
 * progress reports. collectClips answers either a list with one entry per requested path or a
 * single refusal text. A clip that cannot be copied gets an entry with an error, while an unusable
 * target or a cancel refuses the whole collect. The tests for those refusals also look at the disk
 * afterwards, to see what was left there.
 */
#include "collect/clip_collection.h"
#include "command_harness.h"
#include "file_fixtures.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>

namespace {

struct Progress
{
    qint64 copiedBytes;
    qint64 totalBytes;
};

// Folder listings are compared by their names alone, so both sides go through this first.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

}  // namespace

class ClipCollectionTest : public QObject
{
    Q_OBJECT

private:
    QString pathOf(const QString &name) const { return m_folder->filePath(name); }

    // A file at `name` under the test's folder, with its folders made, holding `bytes`.
    QString clip(const QString &name, const QByteArray &bytes)
    {
        const QString path = pathOf(name);
        // mkpath makes all missing parents and succeeds when they exist, so a name such as
        // show/a/door.wav works in an empty folder.
        QDir().mkpath(QFileInfo(path).path());
        // QVERIFY returns without a value, which a function returning a path cannot do, so a
        // failed write ends the run.
        if (!writeBytes(path, bytes))
            qFatal("could not write %s", qPrintable(path));
        return path;
    }

    // A folder of its own for each test and each row.
    std::unique_ptr<QTemporaryDir> m_folder;

private slots:
    void init()
    {
        // Replacing the pointer destroys the previous QTemporaryDir, which deletes its files.
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
    }

    void copiesEachFileOnceUnderANameOfItsOwn()
    {
        // The three doors share one name once case is ignored, so they must end as door.wav,
        // door-2.wav and Door-3.wav, numbered in the order of the request.
        const QString doorA = clip("show/a/door.wav", "door A");
        const QString doorB = clip("show/b/door.wav", "door B, longer");
        const QString doorC = clip("show/c/Door.wav", "DOOR C");
        const QString bell = clip("show/bell.wav", "bell");
        const QString bellLink = pathOf("show/bell-link.wav");
        // The link is a second path to the same file, so it has to come back with bell's copy and
        // not with a bell-2.wav.
        QVERIFY(QFile::link(bell, bellLink));
        const QString gone = pathOf("show/gone.wav");
        const QString aFolder = pathOf("show/b");
        const QString target = pathOf("collected");
        QList<Progress> reports;

        // Eight paths go in: bell twice by its path and once by the link, and two that cannot be
        // copied. Those two must not stop the others.
        auto collected = collectClips({.folder = target,
                                       .paths = {doorA, doorB, bell, doorC, bell, bellLink, gone, aFolder},
                                       .progress = [&reports](qint64 copied, qint64 total) { reports.append({copied, total}); }});

        const QString *refusal = std::get_if<QString>(&collected);
        QVERIFY2(!refusal, refusal ? qPrintable(*refusal) : "");
        const QString clips = target + "/clips/";
        const struct
        {
            QString path, collectedPath, error;
        } expected[] = {
            {doorA, clips + "door.wav", {}},
            {doorB, clips + "door-2.wav", {}},
            {bell, clips + "bell.wav", {}},
            {doorC, clips + "Door-3.wav", {}},
            {bell, clips + "bell.wav", {}},
            {bellLink, clips + "bell.wav", {}},
            {gone, {}, systemErrorText(ENOENT)},
            {aFolder, {}, systemErrorText(EISDIR)},
        };
        const QList<CollectedClip> &answer = std::get<QList<CollectedClip>>(collected);
        // Checked before the loop, which uses the same index for both lists.
        QCOMPARE(answer.size(), qsizetype(std::size(expected)));
        for (qsizetype index = 0; index < answer.size(); ++index) {
            QCOMPARE(answer[index].path, expected[index].path);
            QCOMPARE(answer[index].collectedPath, expected[index].collectedPath);
            QCOMPARE(answer[index].error, expected[index].error);
            if (!answer[index].collectedPath.isEmpty())
                QCOMPARE(readBytes(answer[index].collectedPath), readBytes(answer[index].path));
        }
        // The eight paths leave four files, all inside the clips folder.
        QCOMPARE(entriesOf(target), QStringList{"clips"});
        QCOMPARE(sorted(entriesOf(clips)), sorted({"door.wav", "door-2.wav", "Door-3.wav", "bell.wav"}));
        QVERIFY(!reports.isEmpty());
        // The distinct contents are 6 + 14 + 6 + 4 = 30 bytes. Repeated and failed paths add
        // nothing to the total.
        const qint64 distinctBytes = QByteArray("door A" "door B, longer" "DOOR C" "bell").size();
        QCOMPARE(reports.last().copiedBytes, distinctBytes);
        QCOMPARE(reports.last().totalBytes, distinctBytes);
    }

    void refusesAFolderThatIsNotEmptyAndWritesNothing_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("refusal");

        QTest::newRow("a file") << "notes.txt" << "\"target\" is not empty: choose an empty or new folder";
        QTest::newRow("a hidden file") << ".keep" << "\"target\" is not empty: choose an empty or new folder";
        // A trailing slash marks an entry that is only a folder, with no file written into it.
        QTest::newRow("an empty folder") << "clips/" << "\"target\" is not empty: choose an empty or new folder";
        QTest::newRow("a clips folder of an earlier collect")
            << "clips/door.wav" << "\"target\" is not empty: choose an empty or new folder";
    }

    void refusesAFolderThatIsNotEmptyAndWritesNothing()
    {
        QFETCH(QString, entry);
        QFETCH(QString, refusal);
        const QString target = pathOf("target");
        // For "notes.txt" the path part is ".", which makes just the target. For "clips/door.wav"
        // it is "clips", which makes the folder inside it as well.
        QVERIFY(QDir().mkpath(target + "/" + QFileInfo(entry).path()));
        if (!entry.endsWith('/'))
            QVERIFY(writeBytes(target + "/" + entry, "kept"));
        const QStringList before = entriesOf(target);
        const QString door = clip("door.wav", "door");

        const auto collected = collectClips({.folder = target, .paths = {door}});

        QCOMPARE(std::get<QString>(collected), refusal);
        QCOMPARE(entriesOf(target), before);
        if (!entry.endsWith('/'))
            QCOMPARE(readBytes(target + "/" + entry), QByteArray("kept"));
    }

    void refusesAFileForAFolder()
    {
        // The same file is both target and clip, so a collect that replaced its target would
        // destroy the source too.
        const QString door = clip("door.wav", "door");

        const auto collected = collectClips({.folder = door, .paths = {door}});

        QCOMPARE(std::get<QString>(collected), QStringLiteral("\"door.wav\" is not a folder"));
        QCOMPARE(readBytes(door), QByteArray("door"));
    }

    void makesAFolderThatDoesNotExistYet()
    {
        const QString door = clip("door.wav", "door");
        // Two levels are missing here, so making only the last folder would not be enough.
        const QString target = pathOf("new/tour");

        const auto collected = collectClips({.folder = target, .paths = {door}});

        QCOMPARE(std::get<QList<CollectedClip>>(collected).first().collectedPath, target + "/clips/door.wav");
        QCOMPARE(readBytes(target + "/clips/door.wav"), QByteArray("door"));
    }

    // The kernel copies within a file system; between two it may refuse, and the bytes then go
    // through the host. Either way the copy is whole, over several chunks.
    void aClipOnAnotherFileSystemIsCopiedWhole()
    {
        // On Linux /dev/shm is a mount of its own, apart from the folder that holds the target.
        QTemporaryDir otherFileSystem(QStringLiteral("/dev/shm/ondira-collect-XXXXXX"));
        if (!otherFileSystem.isValid())
            QSKIP("no /dev/shm to hold a clip on another file system");
        // The size is 9,437,191 bytes, an odd number, so chunks of an even size always leave a
        // shorter last one.
        QByteArray bytes(9 * 1024 * 1024 + 7, Qt::Uninitialized);
        // The pattern repeats every 251 bytes, which does not fit a power of two, so a chunk
        // written at the wrong place shows up in the comparison.
        for (qsizetype index = 0; index < bytes.size(); ++index)
            bytes[index] = char(index * 31 % 251);
        const QString bed = otherFileSystem.filePath("bed.wav");
        QVERIFY(writeBytes(bed, bytes));
        const QString target = pathOf("target");

        const auto collected = collectClips({.folder = target, .paths = {bed}});

        QCOMPARE(std::get<QList<CollectedClip>>(collected).first().collectedPath, target + "/clips/bed.wav");
        QVERIFY(readBytes(target + "/clips/bed.wav") == bytes);
    }

    void aCancelRemovesTheCopiesMadeSoFar()
    {
        const QString door = clip("door.wav", "door");
        const QString bell = clip("bell.wav", "bell");
        const QString rain = clip("rain.wav", "rain");
        const QString target = pathOf("target");
        std::atomic<bool> cancelled = false;
        bool firstCopyMade = false;
        // Cancelled as the first clip is done: the other two are never copied.
        const auto cancelAfterFirstClip = [&](qint64, qint64) {
            // Noted inside the callback, because the copy is gone again once collectClips returns.
            firstCopyMade = QFile::exists(target + "/clips/door.wav");
            cancelled = true;
        };

        const auto collected = collectClips(
            {.folder = target, .paths = {door, bell, rain}, .cancelled = &cancelled, .progress = cancelAfterFirstClip});

        // Without this check the test would also pass if no clip had been copied before the
        // cancel.
        QVERIFY(firstCopyMade);
        QCOMPARE(std::get<QString>(collected), collectCancelledText);
        QCOMPARE(entriesOf(target), QStringList());
        // The target folder, which the collect itself made, stays behind empty, and the three
        // sources are untouched.
        QCOMPARE(sorted(entriesOf(m_folder->path())), sorted({"bell.wav", "door.wav", "rain.wav", "target"}));
    }
};

QTEST_GUILESS_MAIN(ClipCollectionTest)
#include "clip_collection_test.moc"
