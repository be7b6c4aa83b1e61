#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// Whole-file reading with the operating system's own error text,
// "No such file or directory (os error 2)", so that the page can show it as it is. Only regular
// files are read, and only up to a limit, so a pipe, a device or a huge file never holds a thread
// or fills memory.
using FileBytes = std::variant<QByteArray, QString>;

// The largest file a command reads, and what the file is for, as the error names it ("a clip").
struct SizeLimit
{
    qint64 bytes;
    QString purpose;
};

FileBytes readWholeFile(const QString &path, const SizeLimit &limit);

// Replaces the file with exactly `bytes`, atomically: a failed write leaves the previous file
// whole. Empty when written, else the error's text.
QString writeWholeFile(const QString &path, const QByteArray &bytes);

// Empty when `path` names a regular file that can be opened for reading; otherwise why not: the
// system's error text, or the kind of thing it names ("… is a named pipe, not a regular file").
QString whyFileCannotBeRead(const QString &path);
QString osErrorText(int errorNumber);

// How error texts name a file: its name without the folders, in quotes, "door.wav".
QString quotedName(const QString &path);

// "12 MB", rounded up, so a file just over a limit never shows as the limit itself.
QString megabytesText(qint64 bytes);
