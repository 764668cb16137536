/*
 * Passes each message box request unchanged to the installed messages back end; getMsgService
 * hands out one function-local static instance.
 */
#include "fohost/services/CMsgService.h"

#include "fohost/backend/Backend.h"

namespace TC {

void CMsgService::showMsg(const QString& text, int type, int level, bool flagA, bool flagB, const QString& title,
                          bool flag)
{
    fohost::messages()->showMsg(text, type, level, flagA, flagB, title, flag);
}

CMsgService* getMsgService()
{
    static CMsgService service;
    return &service;
}

} // namespace TC
