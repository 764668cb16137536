/*
 * Records messages instead of showing them: showMsg journals all its arguments under the kind
 * "message", and noteShown journals the caller's kind and fields unchanged, both on the current
 * terminal's journal.
 */
#include "fohost/sim/CSimMessagesBackend.h"

#include "fohost/sim/CSimTerminal.h"

namespace sim {

void CSimMessagesBackend::showMsg(const QString& text, int type, int level, bool flagA, bool flagB,
                                  const QString& title, bool flag)
{
    CSimTerminal::current()->journal().append("message", QVariantMap{
        {"text", text}, {"type", type}, {"level", level}, {"flagA", flagA}, {"flagB", flagB}, {"title", title},
        {"flag", flag},
    });
}

void CSimMessagesBackend::noteShown(const QString& kind, const QVariantMap& fields)
{
    CSimTerminal::current()->journal().append(kind, fields);
}

} // namespace sim
