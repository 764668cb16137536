#pragma once

#include <QtGlobal>
#include <string>

namespace qpservice {

// One position of an account in one instrument and direction (data type 547).
class CPositionRecord
{
public:
    enum { DataType = 547, FieldMarket = 54702, FieldInstrument = 54705 };

    // The text of a field by its id (FieldMarket, FieldInstrument); empty for other ids.
    std::string stringField(int fieldId) const;

    std::string m_market;
    std::string m_code;                // instrument identifier (not the stock code)
    bool m_long = true;                // long (bought) or short (sold) position
    qint64 m_volume = 0;               // total lots held
    qint64 m_todayVolume = 0;          // second volume figure: lots opened today
    qint64 m_frozenToday = 0;
    qint64 m_frozenHistory = 0;
    double m_marketValue = 0.0;
};

} // namespace qpservice
