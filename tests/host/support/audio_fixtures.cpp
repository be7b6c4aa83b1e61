/*
 * Turns a path's extension into a sox or ffmpeg command for a test tone and runs it as a child
 * process, returning failures as text.
 */
#include "audio_fixtures.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// sox writes every format but AAC, which ffmpeg makes.
QStringList commandFor(const QString &path, double seconds)
{
    const QString length = QString::number(seconds);
    // Lower-casing lets "Clip.M4A" take the ffmpeg branch and gives sox a lower-case type name.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("m4a")) {
        return {"ffmpeg", "-v", "error", "-y", "-f", "lavfi",
                "-i", QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(length),
                "-c:a", "aac", "-f", "ipod", path};
    }
    return {"sox", "-n", "-r", "44100", "-c", "1", "-t", suffix, path, "synth", length, "sine", "440", "vol", "0.5"};
}

}  // namespace

QString writeSineClip(const QString &path, double seconds)
{
    return runFixtureTool(commandFor(path, seconds));
}

QString runFixtureTool(const QStringList &command)
{
    QProcess tool;
    // Merging stderr into stdout lets readAll() below put the tool's own error message in the
    // failure text.
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(command.first(), command.mid(1));
    // False both when the program cannot start and when it is still running after 30 seconds.
    if (!tool.waitForFinished(30000))
        return QStringLiteral("%1 did not run: %2").arg(command.first(), tool.errorString());
    if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QStringLiteral("%1 failed: %2").arg(command.first(), QString::fromLocal8Bit(tool.readAll()));
    return {};
}
