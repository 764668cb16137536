#pragma once

#include <cfloat>
#include <QtGlobal>
#include <string>

namespace TC {

// A quote of one instrument. DBL_MAX marks a price that holds no value.
class CPriceData
{
public:
    enum { Levels = 5 };

    // The price that the price type stands for, for the operation (TC::isBuy tells the side):
    // 0 latest and 5 follow-market: the last price; 1 opponent: buy at ask 1, sell at bid 1;
    // 2 queue: buy at bid 1, sell at ask 1; 3 upper limit; 4 lower limit; 6 market: the limit price
    // of the side (buy upper, sell lower). 11 (the user-entered price) and unknown types: DBL_MAX.
    // DBL_MAX also when the quote holds no such price.
    double getOriginPrice(int priceType, int operationType) const;

    std::string m_market;            // market identifier
    std::string m_code;              // instrument identifier
    double m_lastPrice = DBL_MAX;    // the current price
    double m_preClose = DBL_MAX;
    double m_upperLimit = DBL_MAX;
    double m_lowerLimit = DBL_MAX;
    double m_bidPrice[Levels] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    double m_askPrice[Levels] = {DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX, DBL_MAX};
    qint64 m_bidVolume[Levels] = {0, 0, 0, 0, 0};
    qint64 m_askVolume[Levels] = {0, 0, 0, 0, 0};
    qint64 m_sequence = 0;           // increases with each quote of the instrument
};

} // namespace TC
