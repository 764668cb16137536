/*
 * Maps an operation type to one of six volume fields through indexOfOperation. byOperation and
 * setByOperation both index arrays by that result, so both arrays must list the fields in the
 * order of its cases. An unknown type reads as 0 and writes nothing.
 */
#include "fohost/records/CCanOrderNum.h"

namespace TC {

int CCanOrderNum::indexOfOperation(int operationType)
{
    switch (operationType) {
    case 0: return 0;
    case 3: return 1;
    case 1: return 2;
    case 4: return 3;
    case 2: return 4;
    case 5: return 5;
    default: return -1;
    }
}

qint64 CCanOrderNum::byOperation(int operationType) const
{
    // E.g. operation 4 maps to index 3, m_buyCloseHis.
    const qint64 volumes[] = {m_buyOpen, m_sellOpen, m_sellCloseHis, m_buyCloseHis, m_sellCloseToday, m_buyCloseToday};
    const int index = indexOfOperation(operationType);
    return index < 0 ? 0 : volumes[index];
}

void CCanOrderNum::setByOperation(int operationType, qint64 volume)
{
    qint64* volumes[] = {&m_buyOpen, &m_sellOpen, &m_sellCloseHis, &m_buyCloseHis, &m_sellCloseToday, &m_buyCloseToday};
    const int index = indexOfOperation(operationType);
    if (index >= 0)
        *volumes[index] = volume;
}

bool CCanOrderNum::operator==(const CCanOrderNum& other) const
{
    return m_buyOpen == other.m_buyOpen && m_sellOpen == other.m_sellOpen && m_sellCloseHis == other.m_sellCloseHis
           && m_buyCloseHis == other.m_buyCloseHis && m_sellCloseToday == other.m_sellCloseToday
           && m_buyCloseToday == other.m_buyCloseToday;
}

} // namespace TC
