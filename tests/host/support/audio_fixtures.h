#pragma once

#include <QString>
#include <QStringList>

// Writes a 440 Hz sine of `seconds` at half scale to `path`, in the format its extension names
// (wav, flac, ogg, mp3, m4a; any letter case). Answers an empty string, or why it failed.
QString writeSineClip(const QString &path, double seconds);

// Runs a tool that writes a fixture (sox, ffmpeg): the program, then its arguments. Answers an
// empty string, or why it failed.
QString runFixtureTool(const QStringList &command);
