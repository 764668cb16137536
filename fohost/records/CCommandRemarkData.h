#pragma once

#include <QString>

namespace TC {

// Remark attached to a command batch (what the parameter table chose, as text).
class CCommandRemarkData
{
public:
    QString m_text;
};

} // namespace TC
