/*
 * Passes the current defaults as fallbacks, so a missing orderType or volumeValue stays 0.
 */
#include "fohost/records/CCommandOtherParam.h"

namespace qpservice {

CCommandOtherParam CCommandOtherParam::fromBson(const bson::BSONObj& obj)
{
    CCommandOtherParam param;
    param.m_orderType = obj.getIntField("orderType", param.m_orderType);
    param.m_volumeValue = obj.getDoubleField("volumeValue", param.m_volumeValue);
    return param;
}

} // namespace qpservice
