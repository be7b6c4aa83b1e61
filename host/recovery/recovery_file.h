#pragma once

#include <QDateTime>
#include <QLockFile>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

// The board kept for the case that Ondira ends without a clean exit. Each running instance owns
// one file of the recovery folder, "board-<n>.ond", through the lock file beside it, so two
// instances never write each other's. A file is only left behind by an instance that did not
// end cleanly; the next instance whose claim finds it adopts it: it offers it back, and its own
// first write replaces it.
class RecoveryFile
{
public:
    // The file a previous instance left, as the claim found it.
    struct Leftover
    {
        QString path;
        QDateTime savedAt;
    };

    // Claims a file in `folder`, made if missing: a free one that holds a leftover first, then
    // the free one with the lowest number.
    explicit RecoveryFile(const QString &folder);
    ~RecoveryFile();
    RecoveryFile(const RecoveryFile &) = delete;
    RecoveryFile &operator=(const RecoveryFile &) = delete;

    // "$XDG_STATE_HOME/Ondira", or "~/.local/state/Ondira" when that is not set.
    static QString defaultFolder();

    // The claimed file; empty when none could be claimed, and then `claimError` says why.
    QString path() const { return m_path; }
    QString claimError() const { return m_claimError; }
    // What the claimed file held when it was claimed, until this instance writes it.
    std::optional<Leftover> leftover() const;
    // Replaces the file with `bytes`, atomically; empty when done, else why not. Does nothing
    // once discarded.
    QString write(const QByteArray &bytes);
    // A clean exit: removes the file and lets it go. A write under way finishes first.
    void discard();

private:
    mutable QMutex m_mutex;
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
    QString m_claimError;
    std::optional<Leftover> m_leftover;
    bool m_discarded = false;
};
