/*
 * Runs host commands by name through the dispatcher and checks what they answer, which dialogs and
 * tasks they start, and which calls are refused. The dispatcher gets its dialogs, task runner,
 * event sender and stores from outside, so a test chooses how work is run. The table tests use a
 * runner that is done before dispatch returns and look at the replies directly. The last two use
 * real thread pools, where answers come from worker threads, pass through AnswerRelay and are seen
 * only once the event loop runs.
 */
#include "audio_fixtures.h"
#include "command_harness.h"
#include "commands/command_dispatcher.h"
#include "commands/file_task_pool.h"
#include "fake_file_dialogs.h"
#include "project_stores.h"
#include "file_fixtures.h"

#include <QJsonObject>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

// Carries answers given on worker threads back to the test's thread, as the host's bridge does.
class AnswerRelay : public QObject
{
    Q_OBJECT
public:
    // The returned function holds a pointer to this relay, so the relay has to be alive whenever
    // an answer is given.
    CommandReply reply()
    {
        return [this](CommandResult result) {
            // This has to be read here, on the thread that gives the answer. Inside the queued
            // call below it would be the relay's own thread every time.
            const bool onWorkerThread = QThread::currentThread() != thread();
            // Queued even for answers given on the relay's own thread, so both kinds reach the
            // signal through the event loop. The result is copied into the call, because the
            // worker may be finished before it runs.
            QMetaObject::invokeMethod(
                this, [this, result, onWorkerThread] { emit answered(describe(result), onWorkerThread); },
                Qt::QueuedConnection);
        };
    }

signals:
    // A QSignalSpy keeps the two arguments by position: the answer's text at 0 and the thread flag
    // at 1.
    void answered(const QString &answer, bool onWorkerThread);
};

class CommandDispatcherTest : public QObject
{
    Q_OBJECT

private:
    QString pathOf(const QString &name) const { return m_folder.filePath(name); }

    QTemporaryDir m_folder;
    // The tables put uploads in here while they are built, and the dispatcher of the row looks
    // them up later, so both have to use the same stores.
    ProjectStores m_stores;
    const std::optional<QString> m_startupProject = QStringLiteral("b.ond");
    // Takes the events a command sends and drops them; these tests look only at the replies.
    const SendHostEvent m_noEvents = [](HostEvent, const QJsonValue &) {};

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QCOMPARE(writeSineClip(pathOf("tone.wav"), 2.5), QString());
        QVERIFY(writeBytes(pathOf("riff.bin"), "RIFF1234"));
        QVERIFY(writeBytes(pathOf("show.ond"), "{\"slots\":[]}"));
    }

    void routesEachCommand_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QJsonValue>("arguments");
        QTest::addColumn<QString>("dialogChoice");
        // Dialogs and tasks are exact counts. A command that asks twice, or does its file work
        // without the runner, fails even if its answer is right.
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<int>("tasks");
        QTest::addColumn<QString>("answer");

        const QJsonObject none;
        QTest::newRow("pick_audio_file")
            << "pick_audio_file" << QJsonValue(none) << "/clips/bell.wav" << 1 << 0 << "\"/clips/bell.wav\"";
        // The numbers are the ASCII codes of "RIFF1234", as written in initTestCase.
        QTest::newRow("read_audio_file") << "read_audio_file" << QJsonValue(QJsonObject{{"path", pathOf("riff.bin")}})
                                         << "" << 0 << 1 << "bytes [82,73,70,70,49,50,51,52]";
        QTest::newRow("get_audio_duration") << "get_audio_duration"
                                            << QJsonValue(QJsonObject{{"path", pathOf("tone.wav")}}) << "" << 0 << 1
                                            << "2.5";
        // The argument names an upload that has already arrived, not the project text itself. The
        // dialog then gives the target and one task writes it, and the answer is the chosen path.
        QTest::newRow("save_project") << "save_project"
                                      << QJsonValue(QJsonObject{{"upload", m_stores.uploaded("{\"saved\":1}")}})
                                      << pathOf("saved.ond") << 1 << 1 << "\"" + pathOf("saved.ond") + "\"";
        QTest::newRow("keep_recovery") << "keep_recovery" << QJsonValue(QJsonObject{{"upload", m_stores.uploaded("[]")}})
                                       << "" << 0 << 1 << "null";
        QTest::newRow("find_recovery") << "find_recovery" << QJsonValue(none) << "" << 0 << 0 << "null";
        // The file's text travels as a string inside the JSON answer, so its quotes are escaped
        // there.
        QTest::newRow("load_project") << "load_project" << QJsonValue(none) << pathOf("show.ond") << 1 << 1
                                      << QStringLiteral("{\"path\":\"%1\",\"text\":\"{\\\"slots\\\":[]}\"}").arg(pathOf("show.ond"));
        QTest::newRow("read_text_file") << "read_text_file" << QJsonValue(QJsonObject{{"path", pathOf("show.ond")}})
                                        << "" << 0 << 1 << "\"{\\\"slots\\\":[]}\"";
        // Both decode rows use the same clip of 2.5 seconds and differ only in the rate.
        const auto decode = [this](int sampleRate) {
            return QJsonValue(QJsonObject{{"path", pathOf("tone.wav")}, {"sampleRate", sampleRate}, {"loadId", "load-7"}});
        };
        // 2.5 s at 44100 Hz are 110250 frames. Divided by the block of 256 that is 430.7, and the
        // answer says 430, so only full blocks count and the last 170 frames have none.
        QTest::newRow("decode_audio_file")
            << "decode_audio_file" << decode(44100) << "" << 0 << 1
            << "audio {\"channels\":1,\"frames\":110250,\"loudness\":{\"integrated\":-6.699761461537631,\"range\":0,\"truePeak\":-6.013317619964046},\"sampleRate\":44100,\"summaryBlock\":256,\"summaryBlocks\":430}";
        // 2.5 s at 3000 Hz are 7500 frames, or 29 full blocks of 256. The loudness is the same as
        // at 44100 Hz, so it must not depend on the rate asked for.
        QTest::newRow("decode_audio_file at the lowest rate")
            << "decode_audio_file" << decode(3000) << "" << 0 << 1
            << "audio {\"channels\":1,\"frames\":7500,\"loudness\":{\"integrated\":-6.699761461537631,\"range\":0,\"truePeak\":-6.013317619964046},\"sampleRate\":3000,\"summaryBlock\":256,\"summaryBlocks\":29}";
        // The dispatcher is new for this row and has no decode under this id. Cancelling it is
        // still answered with null and is not an error.
        QTest::newRow("cancel_audio_decode") << "cancel_audio_decode" << QJsonValue(QJsonObject{{"loadId", "load-7"}}) << ""
                                             << 0 << 0 << "null";
        QTest::newRow("pick_collect_folder")
            << "pick_collect_folder" << QJsonValue(none) << "/shows/tour" << 1 << 0 << "\"/shows/tour\"";
        // An empty list of paths is valid. It still goes through the runner and gives an empty
        // list.
        QTest::newRow("collect_clips")
            << "collect_clips"
            << QJsonValue(QJsonObject{{"folder", pathOf("collected")}, {"paths", QJsonArray{}}, {"collectId", "collect-1"}})
            << "" << 0 << 1 << "[]";
        QTest::newRow("cancel_collect") << "cancel_collect" << QJsonValue(QJsonObject{{"collectId", "collect-1"}}) << ""
                                        << 0 << 0 << "null";
        // The command refuses a file that exists, so no other row may write created.ond.
        QTest::newRow("create_project_file")
            << "create_project_file" << QJsonValue(QJsonObject{{"path", pathOf("created.ond")}, {"upload", m_stores.uploaded("[]")}}) << ""
            << 0 << 1 << "null";
        // The outer list has one entry with two candidates. The file gone.wav was not written and
        // tone.wav was, so the answer is a list with that one path.
        QTest::newRow("find_moved_clips")
            << "find_moved_clips"
            << QJsonValue(QJsonObject{{"candidates", QJsonArray{QJsonArray{pathOf("gone.wav"), pathOf("tone.wav")}}}})
            << "" << 0 << 1 << QStringLiteral("[\"%1\"]").arg(pathOf("tone.wav"));
        QTest::newRow("get_startup_file") << "get_startup_file" << QJsonValue(none) << "" << 0 << 0 << "\"b.ond\"";
        QTest::newRow("extra arguments are ignored")
            << "get_startup_file" << QJsonValue(QJsonObject{{"path", "x.ond"}}) << "" << 0 << 0 << "\"b.ond\"";
    }

    void routesEachCommand()
    {
        QFETCH(QString, command);
        QFETCH(QJsonValue, arguments);
        QFETCH(QString, dialogChoice);
        QFETCH(int, dialogs);
        QFETCH(int, tasks);
        QFETCH(QString, answer);
        FakeFileDialogs fakeDialogs(dialogChoice);
        // This runner counts the tasks it is given and has finished them when dispatch returns, so
        // the checks need no waiting.
        ImmediateTasks runner;
        CollectedReplies replies;
        CommandDispatcher dispatcher(fakeDialogs, runner.runTask(), m_startupProject, m_noEvents, m_stores.uploads, m_stores.recovery);

        dispatcher.dispatch(command, arguments, replies.reply());

        // A command must answer exactly once; a second reply would be as wrong as none.
        QCOMPARE(replies.results.size(), 1);
        QCOMPARE(describe(replies.results.first()), answer);
        QCOMPARE(fakeDialogs.requests.size(), dialogs);
        QCOMPARE(runner.started, tasks);
    }

    void savedProjectReachesTheChosenFile()
    {
        FakeFileDialogs dialogs(pathOf("chosen.ond"));
        ImmediateTasks runner;
        CollectedReplies replies;
        CommandDispatcher dispatcher(dialogs, runner.runTask(), m_startupProject, m_noEvents, m_stores.uploads, m_stores.recovery);

        dispatcher.dispatch("save_project", QJsonObject{{"upload", m_stores.uploaded(QString("{\"é\":1}").toUtf8())}},
                            replies.reply());

        // The routing table only sees the answer, so the bytes on disk are checked here. The é
        // takes two bytes in UTF-8, which shows a wrong encoding.
        QCOMPARE(readBytes(pathOf("chosen.ond")), QString("{\"é\":1}").toUtf8());
    }

    void rejectsWithoutRunningAnything_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QJsonValue>("arguments");
        QTest::addColumn<QString>("errorPart");

        // Goes with each of the wrong names below, so that the name alone can be the reason for
        // the refusal. Names have to match exactly, with case, underscores and spaces.
        const QJsonValue path(QJsonObject{{"path", "/tmp/x.ond"}});
        const QString unknown = QStringLiteral("unknown host command");
        QTest::newRow("unknown name") << "play" << path << unknown;
        QTest::newRow("empty name") << "" << path << unknown;
        QTest::newRow("capitalised name") << "Read_Text_File" << path << unknown;
        QTest::newRow("upper-case name") << "GET_STARTUP_FILE" << path << unknown;
        QTest::newRow("hyphenated name") << "pick-audio-file" << path << unknown;
        QTest::newRow("name with a space") << "read_text_file " << path << unknown;

        QTest::newRow("path missing") << "read_audio_file" << QJsonValue(QJsonObject{}) << "\"path\"";
        QTest::newRow("path is a number") << "get_audio_duration" << QJsonValue(QJsonObject{{"path", 5}}) << "\"path\"";
        QTest::newRow("path is null") << "read_text_file" << QJsonValue(QJsonObject{{"path", QJsonValue::Null}})
                                      << "\"path\"";
        QTest::newRow("path is a list") << "read_text_file" << QJsonValue(QJsonObject{{"path", QJsonArray{"a"}}})
                                        << "\"path\"";
        // A bare string has no fields, so it is refused like an object without a path.
        QTest::newRow("arguments are not an object") << "read_audio_file" << QJsonValue("/tmp/x.wav") << "\"path\"";
        QTest::newRow("upload missing") << "save_project" << path << "\"upload\"";
        QTest::newRow("upload is an object")
            << "keep_recovery" << QJsonValue(QJsonObject{{"upload", QJsonObject{{"slots", 1}}}}) << "\"upload\"";
        // Opened, but without bytes. The argument is a proper string, so the refusal has to come
        // from the store of uploads. A path that was never opened gets the same kind of message in
        // the next row.
        const QString waiting = m_stores.uploads.open();
        QTest::newRow("upload still arriving") << "save_project" << QJsonValue(QJsonObject{{"upload", waiting}})
                                               << "the upload " + waiting + " has not arrived";
        QTest::newRow("upload never opened") << "keep_recovery" << QJsonValue(QJsonObject{{"upload", "/upload/made-up"}})
                                             << "the upload /upload/made-up has not arrived";

        const QString needsRate = QStringLiteral(
            "command decode_audio_file needs the argument \"sampleRate\" as a whole number from 3000 to 768000");
        const auto decode = [](const QJsonValue &sampleRate, const QJsonValue &loadId = "load-1") {
            QJsonObject arguments{{"path", "/clips/bed.wav"}, {"loadId", loadId}};
            // Undefined stands for a missing key. Null is a value that is present but wrong, and
            // has a row of its own.
            if (!sampleRate.isUndefined())
                arguments.insert("sampleRate", sampleRate);
            return QJsonValue(arguments);
        };
        QTest::newRow("sampleRate missing") << "decode_audio_file" << decode(QJsonValue::Undefined) << needsRate;
        QTest::newRow("sampleRate as text") << "decode_audio_file" << decode("48000") << needsRate;
        QTest::newRow("sampleRate with a fraction") << "decode_audio_file" << decode(44100.5) << needsRate;
        // 2999 and 768001 lie one step outside the two ends of the range. The lowest rate, 3000,
        // is accepted in the routing table.
        QTest::newRow("sampleRate too low") << "decode_audio_file" << decode(2999) << needsRate;
        QTest::newRow("sampleRate too high") << "decode_audio_file" << decode(768001) << needsRate;
        QTest::newRow("sampleRate null") << "decode_audio_file" << decode(QJsonValue::Null) << needsRate;
        // The rate is valid here, so the message has to name the other argument.
        QTest::newRow("loadId a number") << "decode_audio_file" << decode(48000, 7)
                                         << "command decode_audio_file needs the argument \"loadId\" as a string";
        QTest::newRow("path missing for a decode")
            << "decode_audio_file" << QJsonValue(QJsonObject{{"sampleRate", 48000}, {"loadId", "1"}})
            << "command decode_audio_file needs the argument \"path\" as a string";
        QTest::newRow("cancel without loadId") << "cancel_audio_decode" << QJsonValue(QJsonObject{})
                                               << "command cancel_audio_decode needs the argument \"loadId\" as a string";

        // Made from a character, because a NUL inside a plain literal would end the string there.
        const QString nul(QChar::Null);
        // Half of a UTF-16 pair. It has no form in UTF-8, so a path that holds it could not be
        // passed on to the file system unchanged.
        const QString loneSurrogate(QChar(0xD800));
        const auto collect = [](const QJsonValue &paths) {
            return QJsonValue(QJsonObject{{"folder", "/shows/tour"}, {"paths", paths}, {"collectId", "collect-1"}});
        };
        const QString needsList = QStringLiteral("command collect_clips needs the argument \"paths\" as a list of strings");
        // A QJsonObject drops a key whose value is undefined, so this row has no "paths" at all.
        QTest::newRow("paths missing") << "collect_clips" << collect(QJsonValue::Undefined) << needsList;
        QTest::newRow("paths a string") << "collect_clips" << collect("/clips/door.wav") << needsList;
        // One entry of the wrong type refuses the whole list; the good path before it is not
        // collected.
        QTest::newRow("a path in the list a number") << "collect_clips" << collect(QJsonArray{"/clips/door.wav", 3})
                                                     << needsList;
        QTest::newRow("NUL in a listed path")
            << "collect_clips" << collect(QJsonArray{"/clips/door.wav", "/etc/passwd" + nul + "/x.wav"})
            << "command collect_clips needs the argument \"paths\" without NUL characters";
        QTest::newRow("lone surrogate in a listed path")
            << "collect_clips" << collect(QJsonArray{"/clips/" + loneSurrogate + ".wav"})
            << "command collect_clips needs the argument \"paths\" as valid Unicode text, without lone surrogates";
        // System calls read a path up to its first NUL. This one ends in .ond as text, but would
        // open /etc/hostname.
        QTest::newRow("NUL in a path") << "read_text_file"
                                       << QJsonValue(QJsonObject{{"path", "/etc/hostname" + nul + ".ond"}})
                                       << "command read_text_file needs the argument \"path\" without NUL characters";
        QTest::newRow("NUL in a clip path") << "read_audio_file"
                                            << QJsonValue(QJsonObject{{"path", "/etc/passwd" + nul + "/tone.mp3"}})
                                            << "command read_audio_file needs the argument \"path\" without NUL characters";
        const QString needsLists =
            QStringLiteral("command find_moved_clips needs the argument \"candidates\" as a list of lists of strings");
        const auto find = [](const QJsonValue &candidates) { return QJsonValue(QJsonObject{{"candidates", candidates}}); };
        QTest::newRow("candidates missing") << "find_moved_clips" << QJsonValue(QJsonObject{}) << needsLists;
        QTest::newRow("candidates a flat list") << "find_moved_clips" << find(QJsonArray{"/a.wav"}) << needsLists;
        QTest::newRow("a candidate a number") << "find_moved_clips" << find(QJsonArray{QJsonArray{"/a.wav", 3}}) << needsLists;
        // The empty list in front is allowed, so the check has to go on to the second list to find
        // the NUL.
        QTest::newRow("NUL in a candidate")
            << "find_moved_clips" << find(QJsonArray{QJsonArray{}, QJsonArray{"/a" + nul + ".wav"}})
            << "command find_moved_clips needs the argument \"candidates\" with each path without NUL characters";
        // The low half of a pair, where the row for collect_clips has a high half. Either one
        // alone is refused.
        QTest::newRow("lone low surrogate in a path")
            << "get_audio_duration" << QJsonValue(QJsonObject{{"path", "/clips/" + QString(QChar(0xDC00)) + ".wav"}})
            << "command get_audio_duration needs the argument \"path\" as valid Unicode text, without lone surrogates";
        // The text is there and null is allowed for the slots, so only the missing id is wrong.
        QTest::newRow("remote answers without their ids")
            << "tell_remote" << QJsonValue(QJsonObject{{"answers", QJsonArray{QJsonObject{{"text", "ok"}, {"slots", QJsonValue()}}}}, {"states", QJsonArray{}}})
            << "command tell_remote needs the argument \"answers\" as a list of answers {id, text, slots}, slots null or a "
               "list of {number, file, key, state, elapsed, total}";
        // The number is fine and the list of answers may be empty, so the refusal comes from
        // "paused", which is not one of the five states.
        QTest::newRow("a slot state the remote does not know")
            << "tell_remote" << QJsonValue(QJsonObject{{"answers", QJsonArray{}}, {"states", QJsonArray{QJsonObject{{"number", 1}, {"state", "paused"}}}}})
            << "command tell_remote needs the argument \"states\" as a list of state changes {number, state}, the state one "
               "of playing, stopped, empty, loading, failed";
    }

    void rejectsWithoutRunningAnything()
    {
        QFETCH(QString, command);
        QFETCH(QJsonValue, arguments);
        QFETCH(QString, errorPart);
        // Should a refused command open the dialog after all, it would be given this path, and the
        // last check would find the file.
        FakeFileDialogs dialogs(pathOf("never.ond"));
        ImmediateTasks runner;
        CollectedReplies replies;
        CommandDispatcher dispatcher(dialogs, runner.runTask(), m_startupProject, m_noEvents, m_stores.uploads, m_stores.recovery);

        dispatcher.dispatch(command, arguments, replies.reply());

        QCOMPARE(replies.results.size(), 1);
        const CommandResult &result = replies.results.first();
        QVERIFY2(isError(result), qPrintable(describe(result)));
        // Some rows hold the full message and others only a part of it, such as the quoted name of
        // the argument.
        QVERIFY2(errorText(result).contains(errorPart), qPrintable(errorText(result)));
        // The arguments have to be checked before anything starts, so no dialog may open and no
        // task may run.
        QCOMPARE(dialogs.requests.size(), 0);
        QCOMPARE(runner.started, 0);
        QVERIFY(!QFile::exists(pathOf("never.ond")));
    }

    void aCommandStuckOnItsFileLeavesTheOthersAnswering()
    {
        // Every thread of the toolkit's shared pool, and several of the file pool's, wait until
        // the test ends, whatever its outcome.
        QSemaphore release;
        QThreadPool *shared = QThreadPool::globalInstance();
        // The number of tasks that will wait: one for each shared thread and 8 in the file pool.
        // With 4 shared threads that makes 12.
        const int stuck = shared->maxThreadCount() + 8;
        FileTaskPool pool;
        // Declared after the pool, so its threads are released before the pool waits for them.
        // The shared pool's threads are waited for too: on a busy machine one may not have taken
        // its permit yet when the semaphore goes out of scope, and would then wait forever.
        const auto releaseAll = qScopeGuard([&release, stuck, shared] {
            // Each waiting task takes one permit, so fewer than this would leave a thread blocked
            // and its pool waiting without end.
            release.release(stuck);
            shared->waitForDone();
        });
        for (int i = 0; i < shared->maxThreadCount(); ++i)
            shared->start([&release] { release.acquire(); });
        const RunTask runTask = pool.runTask();
        // With eight tasks stuck, the command below is answered only if the file pool can run a
        // ninth beside them.
        for (int i = 0; i < 8; ++i)
            runTask([&release] { release.acquire(); });
        FakeFileDialogs dialogs;
        CommandDispatcher dispatcher(dialogs, runTask, m_startupProject, m_noEvents, m_stores.uploads, m_stores.recovery);
        AnswerRelay relay;
        QSignalSpy answers(&relay, &AnswerRelay::answered);

        dispatcher.dispatch("read_text_file", QJsonObject{{"path", pathOf("show.ond")}}, relay.reply());

        // Runs the event loop until the answer is there, and gives up after a few seconds, so a
        // blocked command fails the test and does not hang it.
        QTRY_COMPARE(answers.size(), 1);
        QCOMPARE(answers.first().at(0).toString(), QStringLiteral("\"{\\\"slots\\\":[]}\""));
    }

    void fileWorkAnswersFromTheWorkerPool()
    {
        FakeFileDialogs dialogs;
        QThreadPool pool;
        CommandDispatcher dispatcher(
            dialogs, [&pool](std::function<void()> task) { pool.start(std::move(task)); }, m_startupProject, m_noEvents, m_stores.uploads, m_stores.recovery);
        AnswerRelay relay;
        QSignalSpy answers(&relay, &AnswerRelay::answered);

        // The first command answers from a value held in memory and the other two read files, so
        // one run shows both kinds.
        dispatcher.dispatch("get_startup_file", QJsonObject{}, relay.reply());
        dispatcher.dispatch("read_text_file", QJsonObject{{"path", pathOf("show.ond")}}, relay.reply());
        dispatcher.dispatch("get_audio_duration", QJsonObject{{"path", pathOf("tone.wav")}}, relay.reply());

        QTRY_COMPARE(answers.size(), 3);
        // The workers may finish in any order, so the answers are looked up by their text and not
        // by their position.
        QMap<QString, bool> onWorkerThread;
        for (const QList<QVariant> &answer : answers)
            onWorkerThread.insert(answer.at(0).toString(), answer.at(1).toBool());
        // The startup file is answered on the thread that called dispatch, while both commands
        // that read a file must answer from a worker.
        const QMap<QString, bool> expected{
            {"\"b.ond\"", false}, {"\"{\\\"slots\\\":[]}\"", true}, {"2.5", true}};
        QCOMPARE(onWorkerThread, expected);
    }
};

QTEST_GUILESS_MAIN(CommandDispatcherTest)
#include "command_dispatcher_test.moc"
