#include "recovery_file.h"

#include "commands/file_io.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// More instances than anyone runs at once; a folder whose locks all fail stops the search here.
constexpr int mostInstances = 100;

const QRegularExpression boardFileName(QStringLiteral("^board-([0-9]{1,6})\\.ond$"));

QString boardFile(const QString &folder, int number)
{
    return QStringLiteral("%1/board-%2.ond").arg(folder).arg(number);
}

// The lock of a live owner holds however old it is; only a dead owner's lock is stale.
std::unique_ptr<QLockFile> lockIfFree(const QString &file)
{
    auto lock = std::make_unique<QLockFile>(file + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

// The numbers of the board files in `folder`, lowest first.
QList<int> boardNumbers(const QString &folder)
{
    QList<int> numbers;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("board-*.ond")}, QDir::Files)) {
        if (const QRegularExpressionMatch match = boardFileName.match(name); match.hasMatch())
            numbers.append(match.captured(1).toInt());
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace

RecoveryFile::RecoveryFile(const QString &folder)
{
    if (!QDir().mkpath(folder)) {
        m_claimError = QStringLiteral("the folder %1 cannot be made").arg(folder);
        return;
    }
    const QList<int> leftovers = boardNumbers(folder);
    for (const int number : leftovers) {
        const QString file = boardFile(folder, number);
        if (auto lock = lockIfFree(file)) {
            m_lock = std::move(lock);
            m_path = file;
            m_leftover = Leftover{file, QFileInfo(file).lastModified()};
            return;
        }
    }
    // A running instance that has not written yet holds a lock without a file.
    for (int number = 1; number <= leftovers.size() + mostInstances; ++number) {
        if (leftovers.contains(number))
            continue;
        const QString file = boardFile(folder, number);
        if (auto lock = lockIfFree(file)) {
            m_lock = std::move(lock);
            m_path = file;
            return;
        }
    }
    m_claimError = QStringLiteral("no recovery file in %1 could be locked").arg(folder);
}

RecoveryFile::~RecoveryFile() = default;

QString RecoveryFile::defaultFolder()
{
    // Relative paths in the variable are invalid and are ignored, as the base directory rules say.
    QString stateHome = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(stateHome))
        stateHome = QDir::homePath() + QStringLiteral("/.local/state");
    return stateHome + QStringLiteral("/Ondira");
}

std::optional<RecoveryFile::Leftover> RecoveryFile::leftover() const
{
    const QMutexLocker locker(&m_mutex);
    return m_leftover;
}

QString RecoveryFile::write(const QByteArray &bytes)
{
    const QMutexLocker locker(&m_mutex);
    if (m_discarded)
        return {};
    if (m_path.isEmpty())
        return m_claimError;
    const QString error = writeWholeFile(m_path, bytes);
    if (error.isEmpty())
        m_leftover.reset();
    return error;
}

void RecoveryFile::discard()
{
    const QMutexLocker locker(&m_mutex);
    m_discarded = true;
    if (m_path.isEmpty())
        return;
    QFile::remove(m_path);
    m_lock->unlock();
}
