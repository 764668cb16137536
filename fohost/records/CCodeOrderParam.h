#pragma once

#include "fohost/bson/BSONObj.h"
#include "fohost/records/CAccountInfo.h"
#include "fohost/records/CStockInfo.h"
#include "fohost/records/IData.h"

#include <boost/shared_ptr.hpp>
#include <cfloat>
#include <QtGlobal>
#include <string>

namespace qpservice {

// One account's order for one instrument; also one line of a command.
class CCodeOrderParam : public IData
{
public:
    // account key + "|" + instrument key + "|" + operation type
    std::string getKey() const override;

    boost::shared_ptr<CAccountInfo> m_account;
    int m_hedgeFlag = 49;                 // character code, '1' speculation
    int m_operationType = 0;              // qpservice::EOperationType
    int m_orderType = 0;                  // qpservice::EOrderType
    int m_splitType = 0;                  // qpservice::EPositionType
    CStockInfo m_stockInfo;
    int m_priceType = 11;                 // qpservice::EPriceType
    double m_price = DBL_MAX;
    qint64 m_volume = 0;                  // lots
    double m_orderedVolume = DBL_MAX;     // command lines: lots already ordered; DBL_MAX = none
    std::string m_user;                   // the user who places the order
    bson::BSONObj m_extraOptions;
};

} // namespace qpservice
