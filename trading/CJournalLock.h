#pragma once

#include <QString>

namespace fo {

// Makes one terminal the owner of a blotter database, whatever path leads to it (a symbolic or a hard link
// included): the lock is an flock() on the database file itself, so it belongs to the file, not to a name.
// flock() and SQLite's own fcntl() locks do not interact, and the system releases the lock when the owner ends,
// however it ends (a kill -9 included), so a lock is never left behind. A second terminal is refused with the
// owner's process id, read from the system's table of locks.
//
// Locking the database writes nothing. Once the database is accepted, the owner also takes "<database>.lock"
// beside the path it opened (locked the same way and holding its process id), which terminals of earlier
// versions lock; it is created owner-only and never through a symbolic link.
class CJournalLock
{
public:
    enum EResult { kLocked, kMissing, kInUse, kFailed };

    CJournalLock() = default;
    ~CJournalLock();
    CJournalLock(const CJournalLock&) = delete;
    CJournalLock& operator=(const CJournalLock&) = delete;

    // Locks the database file at `databasePath`, which must be a regular file. kMissing when there is none;
    // kInUse or kFailed with the reason.
    EResult lockDatabase(const QString& databasePath, QString& error);
    // Takes and writes the lock file beside the locked database; kInUse or kFailed with the reason.
    EResult announce(QString& error);
    void release();
    bool isHeld() const { return m_databaseFd >= 0; }

    static QString lockPathOf(const QString& databasePath);

private:
    int m_databaseFd = -1;
    int m_noteFd = -1;
    QString m_path;
};

} // namespace fo
