#include "file_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

QString osErrorText(int errorNumber)
{
    return QStringLiteral("%1 (os error %2)").arg(QString::fromLocal8Bit(std::strerror(errorNumber))).arg(errorNumber);
}

QString megabytesText(qint64 bytes)
{
    constexpr qint64 megabyte = 1024 * 1024;
    return QStringLiteral("%1 MB").arg((bytes + megabyte - 1) / megabyte);
}

namespace {

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    FileDescriptor &operator=(FileDescriptor &&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Empty for a regular file. A folder gets the system's own text; the other kinds are named.
QString whyNotARegularFile(const QString &path, mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return osErrorText(EISDIR);
    const QString kind = S_ISFIFO(mode)                  ? QStringLiteral("a named pipe")
                         : S_ISSOCK(mode)                ? QStringLiteral("a socket")
                         : S_ISCHR(mode) || S_ISBLK(mode) ? QStringLiteral("a device")
                                                          : QStringLiteral("not a file");
    return QStringLiteral("%1 is %2, not a regular file").arg(quotedName(path), kind);
}

QString tooLargeText(const QString &path, const SizeLimit &limit, const QString &size)
{
    return QStringLiteral("%1 is too large for %2: %3 (limit %4)")
        .arg(quotedName(path), limit.purpose, size, megabytesText(limit.bytes));
}

// A path with a NUL in it would be cut there by the system: it names another file.
std::variant<QByteArray, QString> systemPath(const QString &path)
{
    if (path.contains(QChar::Null))
        return osErrorText(EINVAL);
    return QFile::encodeName(path);
}

struct OpenedFile
{
    FileDescriptor file;
    qint64 size = 0;
};

// Looks before it opens, so opening never waits on a pipe or wakes a device; then checks the
// opened file again, in case the path was swapped in between. Symbolic links are followed.
std::variant<OpenedFile, QString> openRegularFile(const QString &path)
{
    const auto name = systemPath(path);
    if (const auto *error = std::get_if<QString>(&name))
        return *error;
    const QByteArray &encoded = std::get<QByteArray>(name);
    struct stat status {};
    if (::stat(encoded.constData(), &status) != 0)
        return osErrorText(errno);
    if (QString refusal = whyNotARegularFile(path, status.st_mode); !refusal.isEmpty())
        return refusal;
    FileDescriptor file(::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        return osErrorText(errno);
    if (::fstat(file.get(), &status) != 0)
        return osErrorText(errno);
    if (QString refusal = whyNotARegularFile(path, status.st_mode); !refusal.isEmpty())
        return refusal;
    return OpenedFile{std::move(file), qint64(status.st_size)};
}

// Reads until the end of the file; a file that grows past the limit while it is read is refused.
std::variant<QByteArray, QString> readUpTo(int fd, qint64 expectedSize, const QString &path, const SizeLimit &limit)
{
    QByteArray bytes(expectedSize, Qt::Uninitialized);
    qsizetype filled = 0;
    char beyondExpected[1 << 16];
    for (;;) {
        const bool expectingMore = filled < bytes.size();
        char *target = expectingMore ? bytes.data() + filled : beyondExpected;
        const size_t room = expectingMore ? size_t(bytes.size() - filled) : sizeof beyondExpected;
        const ssize_t count = ::read(fd, target, room);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return osErrorText(errno);
        }
        if (count == 0) {
            bytes.truncate(filled);
            return bytes;
        }
        if (!expectingMore) {
            if (filled + count > limit.bytes)
                return tooLargeText(path, limit, QStringLiteral("over ") + megabytesText(limit.bytes));
            bytes.append(beyondExpected, count);
        }
        filled += count;
    }
}

}  // namespace

FileBytes readWholeFile(const QString &path, const SizeLimit &limit)
{
    auto opened = openRegularFile(path);
    if (auto *error = std::get_if<QString>(&opened))
        return *error;
    const OpenedFile &file = std::get<OpenedFile>(opened);
    if (file.size > limit.bytes)
        return tooLargeText(path, limit, megabytesText(file.size));
    // Regular files never need the non-blocking mode; reads of a slow disk simply wait.
    const int fd = file.file.get();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    auto contents = readUpTo(fd, file.size, path, limit);
    if (auto *error = std::get_if<QString>(&contents))
        return *error;
    return std::get<QByteArray>(std::move(contents));
}

QString whyFileCannotBeRead(const QString &path)
{
    const auto opened = openRegularFile(path);
    if (const auto *error = std::get_if<QString>(&opened))
        return *error;
    return {};
}

QString quotedName(const QString &path)
{
    return QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName());
}

namespace {

QString saveErrorText(const QSaveFile &file)
{
    const int errorNumber = errno;
    return errorNumber != 0 ? osErrorText(errorNumber) : file.errorString();
}

}  // namespace

QString writeWholeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    errno = 0;
    // Unbuffered, so a write that stops half-way (disk full) shows in write()'s count: a buffered
    // flush that fails inside commit() would go unnoticed and the cut text would replace the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return saveErrorText(file);
    errno = 0;
    if (file.write(bytes) != bytes.size())
        return saveErrorText(file);
    errno = 0;
    if (!file.commit())
        return saveErrorText(file);
    return {};
}
