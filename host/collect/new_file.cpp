#include "new_file.h"

#include "commands/file_io.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

std::variant<NewFile, QString> NewFile::create(const QString &path)
{
    if (path.contains(QChar::Null))
        return osErrorText(EINVAL);
    QByteArray systemPath = QFile::encodeName(path);
    const int fd = ::open(systemPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return osErrorText(errno);
    return NewFile(std::move(systemPath), fd);
}

NewFile::NewFile(QByteArray systemPath, int fd) : m_systemPath(std::move(systemPath)), m_fd(fd) {}

NewFile::NewFile(NewFile &&other) noexcept
    : m_systemPath(std::move(other.m_systemPath)), m_fd(std::exchange(other.m_fd, -1))
{
}

NewFile::~NewFile()
{
    discard();
}

QString NewFile::write(const char *data, qint64 size)
{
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

QString NewFile::finish()
{
    // A failed close can be the first word of a write that never reached the disk.
    const int closed = ::close(std::exchange(m_fd, -1));
    if (closed == 0)
        return {};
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
    if (QString error = file.write(bytes.constData(), bytes.size()); !error.isEmpty())
        return error;
    return file.finish();
}
