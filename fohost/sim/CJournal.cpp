/*
 * Keeps an in-memory list of journal entries, numbered from 1 and guarded by a mutex, so entries
 * can be appended from any thread and every query returns a copy taken under the lock. append
 * assigns the sequence number and stores the entry under the lock, but emits entryAdded only after
 * the lock is released, so a slot that reads the journal again does not wait on the lock that
 * append holds.
 */
#include "fohost/sim/CJournal.h"

#include <QMutexLocker>

namespace sim {

CJournal::CJournal(QObject* parent)
    : QObject(parent)
{
    // The registration lets entryAdded carry a JournalEntry over queued connections.
    qRegisterMetaType<sim::JournalEntry>("sim::JournalEntry");
}

void CJournal::append(const QString& kind, const QVariantMap& fields)
{
    JournalEntry entry;
    {
        QMutexLocker lock(&m_mutex);
        entry.sequence = m_nextSequence++;
        entry.kind = kind;
        entry.fields = fields;
        m_entries.append(entry);
    }
    emit entryAdded(entry);
}

QList<JournalEntry> CJournal::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

QList<JournalEntry> CJournal::entriesOfKind(const QString& kind) const
{
    QMutexLocker lock(&m_mutex);
    QList<JournalEntry> found;
    for (const JournalEntry& entry : m_entries) {
        if (entry.kind == kind)
            found.append(entry);
    }
    return found;
}

JournalEntry CJournal::last(const QString& kind) const
{
    QMutexLocker lock(&m_mutex);
    for (auto it = m_entries.crbegin(); it != m_entries.crend(); ++it) {
        if (it->kind == kind)
            return *it;
    }
    return JournalEntry();
}

int CJournal::count(const QString& kind) const
{
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (const JournalEntry& entry : m_entries)
        n += entry.kind == kind ? 1 : 0;
    return n;
}

void CJournal::clear()
{
    QMutexLocker lock(&m_mutex);
    m_entries.clear();
    // The sequence restarts at 1, so the first entry appended after a clear is numbered 1 again.
    m_nextSequence = 1;
}

} // namespace sim
