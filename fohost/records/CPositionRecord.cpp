/*
 * Returns the position's market or instrument text by field id, and an empty string for any other
 * id.
 */
#include "fohost/records/CPositionRecord.h"

namespace qpservice {

std::string CPositionRecord::stringField(int fieldId) const
{
    switch (fieldId) {
    case FieldMarket: return m_market;
    case FieldInstrument: return m_code;
    default: return std::string();
    }
}

} // namespace qpservice
