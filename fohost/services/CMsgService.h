#pragma once

#include <QString>

namespace TC {

// The terminal's message boxes, shown by the installed back end. Never blocks.
class CMsgService
{
public:
    void showMsg(const QString& text, int type, int level, bool flagA, bool flagB, const QString& title, bool flag);
};

CMsgService* getMsgService();

} // namespace TC
