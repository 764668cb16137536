#pragma once

#include "fohost/bson/BSONObj.h"
#include "fohost/records/CCodeOrderParam.h"
#include "fohost/records/CCommandRemarkData.h"

#include <QMap>
#include <QString>
#include <map>
#include <string>
#include <vector>

namespace TC {

class CPlaceCommandBaseParameter
{
public:
    virtual ~CPlaceCommandBaseParameter() = default;
    // Shows the batch's own message when the trade client reports it; the default shows nothing.
    virtual void showMsg() {}
};

// A batch of orders placed as commands.
class CPlaceCommandParameter : public CPlaceCommandBaseParameter
{
public:
    int m_traderType = 0;
    int m_reserved = 0;                                  // the field after the trader type
    int m_specBarType = 0;                               // qpservice::EFtSpecBtnBarType
    std::vector<qpservice::CCodeOrderParam> m_orderParams;
    std::map<std::string, double> m_accountWeights;
    bool m_independOrder = false;
    QMap<int, std::string> m_nextUsers;
    bool m_manual = false;
    QString m_hintText;
    bool m_hint = false;
    CCommandRemarkData m_remark;
    int m_limitedPriceType = -1;                         // -1: not set
    int m_tradePlatform = -1;                            // -1: not set
    std::string m_algParams;
    bson::BSONObj m_otherOptions;
    int m_word = -1;                                     // 32-bit word only the quick-order form writes (0)
    bool m_flag = true;                                  // flag only the quick-order form writes (false)
};

} // namespace TC
