#pragma once

#include <QtGlobal>

namespace TC {

// Lots one account can order, for operation types 0, 3, 1, 4, 2 and 5 in that order.
class CCanOrderNum
{
public:
    // Index of an operation type in the record, -1 for other types.
    static int indexOfOperation(int operationType);
    qint64 byOperation(int operationType) const;
    void setByOperation(int operationType, qint64 volume);

    // Lots that cannot be worked out: an opening lot with no price to value it at. Shown as "--".
    static constexpr qint64 kUnknown = -1;

    bool operator==(const CCanOrderNum& other) const;
    bool operator!=(const CCanOrderNum& other) const { return !(*this == other); }

    qint64 m_buyOpen = 0;         // 0
    qint64 m_sellOpen = 0;        // 3
    qint64 m_sellCloseHis = 0;    // 1
    qint64 m_buyCloseHis = 0;     // 4
    qint64 m_sellCloseToday = 0;  // 2
    qint64 m_buyCloseToday = 0;   // 5
};

} // namespace TC
