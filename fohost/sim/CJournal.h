#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace sim {

// One effect the simulated terminal was handed: a batch, a split request, a message, a tip, a warning...
struct JournalEntry
{
    qint64 sequence = 0;   // 1, 2, 3... in the order of appending
    QString kind;          // "placeCommands", "placeTasks", "splitEntrusts", "prepareInstrument", "message",
                           // "tip", "warning", "menu", "algorithmHelp", "algorithmRefused", "pageCall", ...
    QVariantMap fields;    // every argument of the effect, as plain values (strings, numbers, lists, maps)
};

// Everything the terminal's services and widgets were handed, in order. Tests and the scenario runner read it.
class CJournal : public QObject
{
    Q_OBJECT
public:
    explicit CJournal(QObject* parent = nullptr);

    void append(const QString& kind, const QVariantMap& fields);
    QList<JournalEntry> entries() const;
    QList<JournalEntry> entriesOfKind(const QString& kind) const;
    // The last entry of the kind; an entry with sequence 0 when there is none.
    JournalEntry last(const QString& kind) const;
    int count(const QString& kind) const;
    void clear();

signals:
    // Emitted after each append, on the appending thread.
    void entryAdded(const sim::JournalEntry& entry);

private:
    mutable QMutex m_mutex;
    QList<JournalEntry> m_entries;
    qint64 m_nextSequence = 1;
};

} // namespace sim

Q_DECLARE_METATYPE(sim::JournalEntry)
