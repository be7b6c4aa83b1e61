/*
 * Checks how instances share a recovery folder: a running one claims a numbered board file, and a
 * file left by one that died is offered to the next. The tests create RecoveryFile objects side by
 * side, or in a forked child that exits abruptly, and then look at path(), leftover() and the
 * bytes on disk. init() gives each test a fresh state folder. The last test covers how the default
 * folder depends on XDG_STATE_HOME.
 */
#include "file_fixtures.h"
#include "recovery/recovery_file.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// An instance that writes its board and dies without a clean exit: its lock stays behind, naming
// a process that is gone.
void killedInstanceKeeps(const QString &folder, const QByteArray &board)
{
    const pid_t child = fork();
    if (child == 0) {
        RecoveryFile recovery(folder);
        // _exit runs no destructors, so the lock is not released. The exit status carries the
        // result of the write to the parent.
        _exit(recovery.write(board).isEmpty() ? 0 : 1);
    }
    int status = 0;
    // Waiting also reaps the child; until then its id would still belong to a zombie process.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

class RecoveryFileTest : public QObject
{
    Q_OBJECT

private:
    QString folder() const { return m_state->filePath("Ondira"); }
    QString boardFile(int number) const { return QStringLiteral("%1/board-%2.ond").arg(folder()).arg(number); }

    // Replaced before each test, and dropping the old QTemporaryDir removes its folder.
    std::unique_ptr<QTemporaryDir> m_state;

private slots:
    void init()
    {
        m_state = std::make_unique<QTemporaryDir>();
        QVERIFY(m_state->isValid());
    }

    void twoRunningInstancesKeepTwoFiles()
    {
        RecoveryFile first(folder());
        // The first instance is still alive and holds number 1, so this one has to move on to 2.
        RecoveryFile second(folder());

        QCOMPARE(first.path(), boardFile(1));
        QCOMPARE(second.path(), boardFile(2));
        QCOMPARE(first.write("[1]"), QString());
        QCOMPARE(second.write("[2]"), QString());
        QCOMPARE(readBytes(boardFile(1)), QByteArray("[1]"));
        QCOMPARE(readBytes(boardFile(2)), QByteArray("[2]"));
        QVERIFY(!first.leftover());
        QVERIFY(!second.leftover());
    }

    void theFileOfAKilledInstanceIsAdoptedAndReplacedByTheFirstWrite()
    {
        killedInstanceKeeps(folder(), "[\"killed\"]");
        // Noted before the next instance starts, so that the comparison with savedAt also shows
        // that claiming leaves the file's time alone.
        const QDateTime written = QFileInfo(boardFile(1)).lastModified();

        RecoveryFile next(folder());

        QCOMPARE(next.path(), boardFile(1));
        QVERIFY(next.leftover().has_value());
        QCOMPARE(next.leftover()->path, boardFile(1));
        QCOMPARE(next.leftover()->savedAt, written);
        QCOMPARE(readBytes(boardFile(1)), QByteArray("[\"killed\"]"));
        QCOMPARE(next.write("[\"next\"]"), QString());
        QVERIFY(!next.leftover());
        QCOMPARE(readBytes(boardFile(1)), QByteArray("[\"next\"]"));
    }

    void aLeftoverIsClaimedBeforeAFreeFileWithALowerNumber()
    {
        QVERIFY(QDir().mkpath(folder()));
        // A board without a lock counts as a leftover, so the first instance takes 3 although 1
        // and 2 are free. The second finds no leftover and gets the lowest free number, 1.
        QVERIFY(writeBytes(boardFile(3), "[3]"));
        RecoveryFile running(folder());
        RecoveryFile next(folder());

        QCOMPARE(running.path(), boardFile(3));
        QCOMPARE(next.path(), boardFile(1));
        QVERIFY(!next.leftover());
    }

    void aCleanExitLeavesNothingToRecover()
    {
        {
            RecoveryFile closing(folder());
            QCOMPARE(closing.write("[\"board\"]"), QString());
            closing.discard();
            // A write after discard() reports no error, yet it must not bring the file back, as
            // the last check of this test shows.
            QCOMPARE(closing.write("[\"too late\"]"), QString());
        }

        RecoveryFile next(folder());

        QCOMPARE(next.path(), boardFile(1));
        QVERIFY(!next.leftover());
        QVERIFY(!QFile::exists(boardFile(1)));
    }

    void aFolderThatCannotBeMadeIsToldOnEachWrite()
    {
        // A plain file stands where the parent folder should be, so making the folder fails even
        // for root, whom permission bits would not stop.
        QVERIFY(writeBytes(m_state->filePath("file"), "x"));
        RecoveryFile recovery(m_state->filePath("file/Ondira"));

        QCOMPARE(recovery.path(), QString());
        QVERIFY2(recovery.claimError().contains("file/Ondira"), qPrintable(recovery.claimError()));
        QCOMPARE(recovery.write("[]"), recovery.claimError());
    }

    void theFolderFollowsTheStateHome_data()
    {
        QTest::addColumn<QByteArray>("stateHome");
        QTest::addColumn<QString>("folder");

        const QString home = QDir::homePath();
        QTest::newRow("set") << QByteArray("/srv/state") << "/srv/state/Ondira";
        QTest::newRow("unset") << QByteArray() << home + "/.local/state/Ondira";
        QTest::newRow("relative, so ignored") << QByteArray("state") << home + "/.local/state/Ondira";
    }

    void theFolderFollowsTheStateHome()
    {
        QFETCH(QByteArray, stateHome);
        QFETCH(QString, folder);
        // The optional keeps a variable that is not set apart from one set to an empty value, so
        // that each is restored as it was.
        const std::optional<QByteArray> previous =
            qEnvironmentVariableIsSet("XDG_STATE_HOME") ? std::optional(qgetenv("XDG_STATE_HOME")) : std::nullopt;
        // A failing QCOMPARE returns early, and the guard restores the variable on that way out
        // too.
        const auto restore = qScopeGuard([&previous] {
            if (previous)
                qputenv("XDG_STATE_HOME", *previous);
            else
                qunsetenv("XDG_STATE_HOME");
        });
        if (stateHome.isEmpty())
            qunsetenv("XDG_STATE_HOME");
        else
            qputenv("XDG_STATE_HOME", stateHome);

        QCOMPARE(RecoveryFile::defaultFolder(), folder);
    }
};

QTEST_GUILESS_MAIN(RecoveryFileTest)
#include "recovery_file_test.moc"
