/*
 * Checks the process tree helpers against real processes: a shell started by the test and a sleep
 * running below it. isOwnProcess accepts this process and its direct children, while processTree
 * begins with the given process and also reaches grandchildren.
 */
#include "realtime/process_tree.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

// A shell that waits, started by this process.
std::unique_ptr<QProcess> startWaitingChild()
{
    auto child = std::make_unique<QProcess>();
    child->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30")});
    // The callers read processId() at once, so the child has to be running before it is handed
    // out.
    child->waitForStarted();
    return child;
}

}  // namespace

class ProcessTreeTest : public QObject
{
    Q_OBJECT

private slots:
    void ownAreThisProcessAndItsChildren()
    {
        const auto child = startWaitingChild();
        QVERIFY(isOwnProcess(::getpid()));
        QVERIFY(isOwnProcess(child->processId()));
        QVERIFY(!isOwnProcess(::getppid()));
        QVERIFY(!isOwnProcess(1));
        child->kill();
        child->waitForFinished();
    }

    // The web engine's renderer is a grandchild of the host: the tree reaches below the children.
    void theTreeHoldsGrandchildren()
    {
        QProcess child;
        child.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30 & wait")});
        QVERIFY(child.waitForStarted());
        // The shell runs before it has started its sleep, so the list of children is polled until
        // the sleep shows up.
        QTRY_COMPARE(childrenOf(child.processId()).size(), 1);
        const qint64 grandchild = childrenOf(child.processId()).first();

        const QList<qint64> tree = processTree(::getpid());
        QCOMPARE(tree.first(), qint64(::getpid()));
        QVERIFY(tree.contains(child.processId()));
        QVERIFY(tree.contains(grandchild));
        QVERIFY(!isOwnProcess(grandchild));
        ::kill(pid_t(grandchild), SIGKILL);
        // Killing the shell does not end the sleep below it, which is why that one was killed by
        // its own id first.
        child.kill();
        child.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(ProcessTreeTest)
#include "process_tree_test.moc"
