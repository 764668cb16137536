#pragma once

#include "fohost/bson/BSONObj.h"

#include <cfloat>

namespace qpservice {

// The other parameters of a command: the order type (volume policy) and the volume as entered.
class CCommandOtherParam
{
public:
    // Reads the fields of an options object; absent fields keep their defaults.
    static CCommandOtherParam fromBson(const bson::BSONObj& obj);

    int m_orderType = 0;          // matched against the order-type combo's item data
    double m_volumeValue = 0.0;   // lots, money or a fraction, by unit
};

} // namespace qpservice
