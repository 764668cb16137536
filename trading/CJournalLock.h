#pragma once

#include <QString>

namespace fo {

// Makes one terminal the owner of a blotter database. The lock is an flock() on "<database>.lock", which holds
// the owner's process id: the system releases it when the owner ends, however it ends (a kill -9 included), so
// a lock is never left behind, and a second terminal on the same database is refused with the owner's id.
// The lock file is created owner-only and never through a symbolic link.
class CJournalLock
{
public:
    CJournalLock() = default;
    ~CJournalLock();
    CJournalLock(const CJournalLock&) = delete;
    CJournalLock& operator=(const CJournalLock&) = delete;

    // False, with the reason, when another process owns `databasePath` or the lock file cannot be used;
    // `inUse` tells the first case.
    bool acquire(const QString& databasePath, QString& error, bool& inUse);
    void release();
    bool isHeld() const { return m_fd >= 0; }

    static QString lockPathOf(const QString& databasePath);

private:
    int m_fd = -1;
};

} // namespace fo
