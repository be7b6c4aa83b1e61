#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// A file this process makes where nothing was: created exclusively, so whatever already has the
// name is never overwritten ("File exists (os error 17)"). Removed again when it goes out of scope
// unfinished, so a copy cut short by a failure or a cancel leaves nothing behind.
class NewFile
{
public:
    // The new file, empty and open for writing, or the system's reason why not.
    static std::variant<NewFile, QString> create(const QString &path);

    NewFile(NewFile &&other) noexcept;
    ~NewFile();
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    NewFile &operator=(NewFile &&) = delete;

    // Empty once every byte is written; otherwise the system's reason.
    QString write(const char *data, qint64 size);
    // Appends up to `maxBytes` read from `input` at its current offset; answers how many, 0 at the
    // input's end, or the system's reason.
    std::variant<qint64, QString> appendFrom(int input, qint64 maxBytes);
    // Closes the file and keeps it; empty on success, otherwise the system's reason, and the file
    // is removed.
    QString finish();

private:
    NewFile(QByteArray systemPath, int fd);
    void discard();

    std::variant<qint64, QString> appendThroughBuffer(int input, qint64 maxBytes);

    QByteArray m_systemPath;
    int m_fd;
    // Copies stay in the kernel until the file systems refuse it; then they go through `m_buffer`.
    bool m_copyInKernel = true;
    QByteArray m_buffer;
};

// Writes `bytes` to a new file at `path`; empty on success, otherwise the system's reason, and
// nothing is left at `path` that was not there.
QString writeNewFile(const QString &path, const QByteArray &bytes);
