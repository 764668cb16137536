/*
 * Records every message-box request in the current terminal's journal as a "message" entry, with
 * all its arguments, so nothing is shown and nothing waits.
 */
#include "host/services/CMsgService.h"

#include "host/sim/CSimTerminal.h"

namespace TC {

void CMsgService::showMsg(const QString& text, int type, int level, bool flagA, bool flagB, const QString& title,
                          bool flag)
{
    sim::CSimTerminal::current()->journal().append("message", QVariantMap{
        {"text", text}, {"type", type}, {"level", level}, {"flagA", flagA}, {"flagB", flagB}, {"title", title},
        {"flag", flag},
    });
}

// A function-local static, so every caller shares one service.
CMsgService* getMsgService()
{
    static CMsgService service;
    return &service;
}

} // namespace TC
