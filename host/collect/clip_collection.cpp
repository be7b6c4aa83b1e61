#include "clip_collection.h"

#include "collected_names.h"
#include "commands/file_io.h"
#include "new_file.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that a copy runs at the disk's speed, small enough that a cancel is felt at once.
constexpr qint64 copyChunkBytes = 4 * 1024 * 1024;
constexpr qint64 progressIntervalMs = 100;

// A clip file as the system knows it, so the same file named by two paths is copied once.
struct SourceFile
{
    QString path;
    dev_t device;
    ino_t inode;
    qint64 size;
};

std::variant<SourceFile, QString> sourceFile(const QString &path)
{
    if (QString reason = whyFileCannotBeRead(path); !reason.isEmpty())
        return reason;
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return osErrorText(errno);
    return SourceFile{path, status.st_dev, status.st_ino, qint64(status.st_size)};
}

// Empty when `folder` is an empty folder, made now when it did not exist; otherwise why it cannot
// take a collected show.
QString whyFolderCannotTakeShow(const QString &folder)
{
    const std::filesystem::path where(QFile::encodeName(folder).toStdString());
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(where, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        std::filesystem::create_directories(where, error);
        return error ? osErrorText(error.value()) : QString();
    }
    if (error)
        return osErrorText(error.value());
    if (!std::filesystem::is_directory(status))
        return QStringLiteral("%1 is not a folder").arg(quotedName(folder));
    const bool empty = std::filesystem::is_empty(where, error);
    if (error)
        return osErrorText(error.value());
    if (!empty)
        return QStringLiteral("%1 is not empty: choose an empty or new folder").arg(quotedName(folder));
    return {};
}

class Collect
{
public:
    explicit Collect(const CollectRequest &request) : m_request(request) {}

    std::variant<QList<CollectedClip>, QString> run(const QString &folder)
    {
        if (QString refusal = makeClipsFolder(folder); !refusal.isEmpty())
            return refusal;
        QList<CollectedClip> clips;
        for (const QString &path : m_request.paths) {
            clips.append({path, {}, {}});
            m_sourceOfClip.append(addSource(path, clips.last()));
        }
        if (!copySources()) {
            removeCopies();
            return collectCancelledText;
        }
        tellCopies(clips);
        return clips;
    }

private:
    struct CopiedSource
    {
        SourceFile file;
        QString collectedPath;
        QString error;
    };

    // The index of the clip's file among those to copy, or -1 when it cannot be read, with the
    // reason in `clip`.
    qsizetype addSource(const QString &path, CollectedClip &clip)
    {
        auto found = sourceFile(path);
        if (auto *error = std::get_if<QString>(&found)) {
            clip.error = *error;
            return -1;
        }
        const SourceFile &file = std::get<SourceFile>(found);
        for (qsizetype index = 0; index < m_sources.size(); ++index) {
            if (m_sources[index].file.device == file.device && m_sources[index].file.inode == file.inode)
                return index;
        }
        m_sources.append({file, {}, {}});
        m_totalBytes += file.size;
        return m_sources.size() - 1;
    }

    // Empty once the clips folder is made inside `folder`, an empty or new folder; otherwise why not.
    QString makeClipsFolder(const QString &folder)
    {
        if (QString refusal = whyFolderCannotTakeShow(folder); !refusal.isEmpty())
            return refusal;
        m_clipsFolder = QDir(folder).filePath(collectedClipsFolderName);
        if (::mkdir(QFile::encodeName(m_clipsFolder).constData(), 0777) != 0)
            return osErrorText(errno);
        return {};
    }

    // False when cancelled; each copy that failed keeps its reason.
    bool copySources()
    {
        const QStringList names = collectedNames(sourceNames());
        m_sinceProgress.start();
        for (qsizetype index = 0; index < m_sources.size(); ++index) {
            m_sources[index].collectedPath = QDir(m_clipsFolder).filePath(names[index]);
            m_sources[index].error = copy(m_sources[index]);
            reportProgress();
            if (isCancelled())
                return false;
        }
        return true;
    }

    // Each clip readable at the start gets its file's copy, or why the copy failed.
    void tellCopies(QList<CollectedClip> &clips) const
    {
        for (qsizetype index = 0; index < clips.size(); ++index) {
            if (m_sourceOfClip[index] < 0)
                continue;
            const CopiedSource &source = m_sources[m_sourceOfClip[index]];
            if (source.error.isEmpty())
                clips[index].collectedPath = source.collectedPath;
            else
                clips[index].error = source.error;
        }
    }

    QStringList sourceNames() const
    {
        QStringList names;
        for (const CopiedSource &source : m_sources)
            names.append(QFileInfo(source.file.path).fileName());
        return names;
    }

    bool isCancelled() const { return m_request.cancelled && m_request.cancelled->load(); }

    // Empty once the whole file is copied; otherwise why not, and no copy is left.
    QString copy(const CopiedSource &source)
    {
        const int input = ::open(QFile::encodeName(source.file.path).constData(), O_RDONLY | O_CLOEXEC);
        if (input < 0)
            return osErrorText(errno);
        const auto closeInput = qScopeGuard([input] { ::close(input); });
        auto created = NewFile::create(source.collectedPath);
        if (auto *error = std::get_if<QString>(&created))
            return *error;
        NewFile &output = std::get<NewFile>(created);
        while (!isCancelled()) {
            const auto appended = output.appendFrom(input, copyChunkBytes);
            if (const auto *error = std::get_if<QString>(&appended))
                return *error;
            const qint64 count = std::get<qint64>(appended);
            if (count == 0)
                return output.finish();
            m_copiedBytes += count;
            if (m_sinceProgress.elapsed() >= progressIntervalMs)
                reportProgress();
        }
        return collectCancelledText;
    }

    void reportProgress()
    {
        m_sinceProgress.restart();
        if (m_request.progress)
            m_request.progress(m_copiedBytes, m_totalBytes);
    }

    void removeCopies()
    {
        for (const CopiedSource &source : m_sources) {
            if (source.error.isEmpty() && !source.collectedPath.isEmpty())
                ::unlink(QFile::encodeName(source.collectedPath).constData());
        }
        ::rmdir(QFile::encodeName(m_clipsFolder).constData());
    }

    const CollectRequest &m_request;
    QString m_clipsFolder;
    QList<CopiedSource> m_sources;
    // For each clip asked for, the index of its file in `m_sources`; -1 for one that cannot be read.
    QList<qsizetype> m_sourceOfClip;
    qint64 m_copiedBytes = 0;
    qint64 m_totalBytes = 0;
    QElapsedTimer m_sinceProgress;
};

}  // namespace

std::variant<QList<CollectedClip>, QString> collectClips(const CollectRequest &request)
{
    return Collect(request).run(QDir::cleanPath(QFileInfo(request.folder).absoluteFilePath()));
}
