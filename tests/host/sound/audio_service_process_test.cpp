/*
 * Starts two real child processes whose command lines differ in one argument and checks that only
 * the one marked as the audio service is ended. The callback comes later, through the event loop.
 */
#include "sound/audio_service_process.h"

#include <QProcess>
#include <QtTest>

namespace {

// A shell that waits, started by this process, with `argument` on its command line.
std::unique_ptr<QProcess> startWaitingChild(const QString &argument)
{
    auto child = std::make_unique<QProcess>();
    // The second sh fills $0, so the argument becomes $1, which the script ignores.
    child->start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30"), QStringLiteral("sh"), argument});
    child->waitForStarted();
    return child;
}

}  // namespace

class AudioServiceProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheAudioServiceIsEnded()
    {
        const auto audioService = startWaitingChild(QStringLiteral("--utility-sub-type=audio.mojom.AudioService"));
        const auto renderer = startWaitingChild(QStringLiteral("--type=renderer"));
        bool told = false;
        endAudioServiceProcess(this, [&told] { told = true; });
        QVERIFY(!told);
        QVERIFY(audioService->waitForFinished(5000));
        // QProcess reports a death by signal as CrashExit.
        QCOMPARE(audioService->exitStatus(), QProcess::CrashExit);
        QTRY_VERIFY(told);
        QVERIFY(!renderer->waitForFinished(200));
        renderer->kill();
        renderer->waitForFinished();
    }
};

QTEST_GUILESS_MAIN(AudioServiceProcessTest)
#include "audio_service_process_test.moc"
