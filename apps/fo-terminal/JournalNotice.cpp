/*
 * Finds the text of the latest notice by looking for a message, then a warning, then a tip. It
 * takes the first kind with an entry whose sequence is positive.
 */
#include "apps/fo-terminal/JournalNotice.h"

#include "fohost/sim/CJournal.h"

namespace fo {

QString lastNotice(const sim::CJournal& journal)
{
    for (const QString& kind : {QStringLiteral("message"), QStringLiteral("warning"), QStringLiteral("tip")}) {
        const sim::JournalEntry entry = journal.last(kind);
        if (entry.sequence > 0)
            return entry.fields.value(QStringLiteral("text")).toString();
    }
    return QString();
}

} // namespace fo
