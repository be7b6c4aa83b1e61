/*
 * Checks that audio threads are found by name in a process tree and handed to a promotion callback
 * once. The tests park real threads with chosen names, or start a program below a shell, then call
 * promoteNewAudioThreads and compare the recorded process and thread ids. The callback answers
 * with an empty string for success or with an error text, which comes back as one line naming the
 * thread and its process.
 */
#include "realtime/audio_thread_promoter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// A thread of this process with the given name, parked until the test ends.
class NamedThread
{
public:
    // The name is set before the id is published, and the constructor returns after the id is
    // known, so a scan that follows does not race with the thread's start.
    explicit NamedThread(const char *name)
        : m_thread([this, name] {
            ::pthread_setname_np(::pthread_self(), name);
            std::unique_lock lock(m_mutex);
            // This is the kernel's thread id, the one listed under /proc and taken by
            // sched_setscheduler; pthread_self() gives a different kind of value.
            m_tid = ::syscall(SYS_gettid);
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return m_released; });
        })
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_tid != 0; });
    }

    // The flag changes under the mutex, so the thread cannot miss it between its check and its
    // sleep. The join must follow, because destroying a std::thread that is still joinable ends
    // the program.
    ~NamedThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    qint64 tid() const { return m_tid; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_tid = 0;
    bool m_released = false;
    // Declared last, so that the mutex, the condition and both flags exist before the thread
    // starts to use them.
    std::thread m_thread;
};

struct Call
{
    qint64 pid;
    qint64 tid;
    bool operator==(const Call &) const = default;
};

// Reads the parent's id from /proc, or gives 0 if the file cannot be opened. The command may
// itself hold spaces and parentheses, so the search runs from the end: "42 (a b) S 7 1" is cut to
// "S 7 1", whose field 1 is 7.
qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The parent's id is the second field after the command's closing parenthesis.
    return text.mid(text.lastIndexOf(") ") + 2).split(' ').value(1).toLongLong();
}

}  // namespace

class AudioThreadPromoterTest : public QObject
{
    Q_OBJECT

private slots:
    void eachAudioThreadOfTheProcessTreeIsPromotedOnce()
    {
        QList<Call> calls;
        // The callback captures this by reference, so changing it later makes the next promotions
        // fail.
        QString answer;
        AudioThreadPromoter promoter(::getpid(), [&](qint64 pid, qint64 tid) {
            calls.append({pid, tid});
            return answer;
        });
        NamedThread device("AudioOutputDevi");
        NamedThread service("AudioThread");
        NamedThread compositor("Compositor");
        NamedThread almost("AudioOutputDevice");

        QCOMPARE(promoter.promoteNewAudioThreads(), QStringList());
        // The order counts too: the thread started first is expected first.
        QCOMPARE(calls, (QList<Call>{{::getpid(), device.tid()}, {::getpid(), service.tid()}}));

        calls.clear();
        QCOMPARE(promoter.promoteNewAudioThreads(), QStringList());
        QCOMPARE(calls, QList<Call>());

        // A device change makes a new output stream, and a new thread, while the others go on.
        answer = QStringLiteral("Operation not permitted");
        NamedThread later("AudioOutputDevi");
        const QString failure = QStringLiteral("AudioOutputDevi (thread %1 of process %2): Operation not permitted")
                                    .arg(later.tid())
                                    .arg(::getpid());
        QCOMPARE(promoter.promoteNewAudioThreads(), QStringList{failure});
        QCOMPARE(calls, (QList<Call>{{::getpid(), later.tid()}}));
    }

    // The page's process is a grandchild of the host: its sound server client's loop is found there.
    void audioThreadsOfProcessesBelowAreFound()
    {
        QTemporaryDir folder;
        // Linux names a program's first thread after its file, so a copy of sleep under this name
        // has a main thread called threaded-ml.
        const QString program = folder.filePath(QStringLiteral("threaded-ml"));
        QVERIFY(QFile::copy(QStringLiteral("/bin/sleep"), program));
        QProcess child;
        child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), program + QStringLiteral(" 30 & wait")});
        QVERIFY(child.waitForStarted());
        QList<Call> calls;
        AudioThreadPromoter promoter(::getpid(), [&](qint64 pid, qint64 tid) {
            calls.append({pid, tid});
            return QString();
        });
        const auto promotedSoFar = [&] {
            promoter.promoteNewAudioThreads();
            return calls.size();
        };
        // The shell may not have started the program yet, so each try scans again. The calls add
        // up over the tries, so a second promotion of the same thread would show as well.
        QTRY_COMPARE(promotedSoFar(), 1);
        // A process's main thread has the process's own id.
        QCOMPARE(calls[0].tid, calls[0].pid);
        QCOMPARE(parentOf(calls[0].pid), child.processId());
        child.kill();
        child.waitForFinished();
    }

    void aThreadAlreadyRealTimeIsLeftAlone()
    {
        NamedThread device("AudioOutputDevi");
        const sched_param priority{1};
        // The call takes a thread id and changes that thread alone. It needs a privilege, so the
        // test is skipped where the system refuses it.
        if (::sched_setscheduler(pid_t(device.tid()), SCHED_RR, &priority) != 0)
            QSKIP("this process may not set real-time scheduling");
        QList<Call> calls;
        AudioThreadPromoter promoter(::getpid(), [&](qint64 pid, qint64 tid) {
            calls.append({pid, tid});
            return QString();
        });
        QCOMPARE(promoter.promoteNewAudioThreads(), QStringList());
        QCOMPARE(calls, QList<Call>());
    }
};

QTEST_GUILESS_MAIN(AudioThreadPromoterTest)
#include "audio_thread_promoter_test.moc"
