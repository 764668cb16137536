#pragma once

#include <QString>

namespace TC {

// The terminal's message boxes. Never blocks: every message goes to the journal ("message").
class CMsgService
{
public:
    void showMsg(const QString& text, int type, int level, bool flagA, bool flagB, const QString& title, bool flag);
};

CMsgService* getMsgService();

} // namespace TC
