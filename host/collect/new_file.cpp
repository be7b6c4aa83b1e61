/*
 * Writes files that must not exist beforehand and removes them again unless they are finished.
 * create() opens the file, write() or appendFrom() fills it, and finish() closes and keeps it. The
 * descriptor doubles as the state: while it is not -1 the object owns an unfinished file, which
 * the destructor closes and deletes.
 */
#include "new_file.h"

#include "commands/file_io.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

std::variant<NewFile, QString> NewFile::create(const QString &path)
{
    // The system call would end the path at the null character and so make a file of another name.
    if (path.contains(QChar::Null))
        return osErrorText(EINVAL);
    QByteArray systemPath = QFile::encodeName(path);
    const int fd = ::open(systemPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return osErrorText(errno);
    return NewFile(std::move(systemPath), fd);
}

NewFile::NewFile(QByteArray systemPath, int fd) : m_systemPath(std::move(systemPath)), m_fd(fd) {}

// The source is left with -1, so its destructor does not delete the file that now belongs to the
// new object.
NewFile::NewFile(NewFile &&other) noexcept
    : m_systemPath(std::move(other.m_systemPath)), m_fd(std::exchange(other.m_fd, -1)),
      m_copyInKernel(other.m_copyInKernel), m_buffer(std::move(other.m_buffer))
{
}

NewFile::~NewFile()
{
    discard();
}

QString NewFile::write(const char *data, qint64 size)
{
    // The system may take only part: if 4 of 10 bytes are written, the next round offers the
    // remaining 6.
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return osErrorText(errno);
        }
        data += written;
        size -= written;
    }
    return {};
}

namespace {

// What a kernel copy answers where the two files' systems cannot copy between themselves.
bool kernelCannotCopy(int errorNumber)
{
    return errorNumber == EXDEV || errorNumber == ENOSYS || errorNumber == EOPNOTSUPP || errorNumber == EINVAL;
}

}  // namespace

std::variant<qint64, QString> NewFile::appendFrom(int input, qint64 maxBytes)
{
    while (m_copyInKernel) {
        // No byte passes through this process: several times quicker than reading and writing.
        const ssize_t copied = ::copy_file_range(input, nullptr, m_fd, nullptr, size_t(maxBytes), 0);
        // This may be fewer than `maxBytes`, so callers repeat until they get 0.
        if (copied > 0)
            return qint64(copied);
        if (copied < 0 && errno == EINTR)
            continue;
        if (copied < 0 && !kernelCannotCopy(errno))
            return osErrorText(errno);
        // Some file systems answer 0 where they cannot copy: a plain read tells the true end.
        m_copyInKernel = false;
    }
    // The kernel copy moves the input's own offset, so the read carries on where the last
    // successful copy stopped.
    return appendThroughBuffer(input, maxBytes);
}

std::variant<qint64, QString> NewFile::appendThroughBuffer(int input, qint64 maxBytes)
{
    m_buffer.resize(maxBytes);
    for (;;) {
        const ssize_t count = ::read(input, m_buffer.data(), size_t(m_buffer.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return osErrorText(errno);
        // At the input's end the count is 0: write() then does nothing, and the 0 goes back to the
        // caller.
        if (QString error = write(m_buffer.constData(), count); !error.isEmpty())
            return error;
        return qint64(count);
    }
}

// The descriptor is given up before the result is known, so the destructor neither closes it twice
// nor deletes a finished file.
QString NewFile::finish()
{
    // A failed close can be the first word of a write that never reached the disk.
    const int closed = ::close(std::exchange(m_fd, -1));
    if (closed == 0)
        return {};
    // Taken before the unlink, which can change errno.
    const QString reason = osErrorText(errno);
    ::unlink(m_systemPath.constData());
    return reason;
}

void NewFile::discard()
{
    if (m_fd < 0)
        return;
    ::close(std::exchange(m_fd, -1));
    ::unlink(m_systemPath.constData());
}

QString writeNewFile(const QString &path, const QByteArray &bytes)
{
    auto created = NewFile::create(path);
    if (auto *error = std::get_if<QString>(&created))
        return *error;
    NewFile &file = std::get<NewFile>(created);
    // Returning early destroys `created`, which removes the partly written file.
    if (QString error = file.write(bytes.constData(), bytes.size()); !error.isEmpty())
        return error;
    return file.finish();
}
