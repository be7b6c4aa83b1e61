#include "file_io.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString osErrorText(int errorNumber)
{
    return QStringLiteral("%1 (os error %2)").arg(QString::fromLocal8Bit(std::strerror(errorNumber))).arg(errorNumber);
}

namespace {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

FileBytes readWholeFile(const QString &path)
{
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return osErrorText(errno);

    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return osErrorText(errno);

    QByteArray bytes;
    bytes.reserve(status.st_size > 0 ? qsizetype(status.st_size) : 0);
    char chunk[1 << 16];
    for (;;) {
        const ssize_t count = ::read(file.get(), chunk, sizeof chunk);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return osErrorText(errno);
        }
        if (count == 0)
            return bytes;
        bytes.append(chunk, count);
    }
}

QString whyFileCannotBeRead(const QString &path)
{
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return osErrorText(errno);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0)
        return osErrorText(errno);
    if (S_ISDIR(status.st_mode))
        return osErrorText(EISDIR);
    return {};
}
