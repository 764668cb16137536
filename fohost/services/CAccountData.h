#pragma once

#include "fohost/records/CAccountDetail.h"
#include "fohost/records/CAccountInfo.h"
#include "fohost/records/CPositionRecord.h"

#include <boost/shared_ptr.hpp>
#include <vector>

namespace qpservice {

class CalcParameter;

// What the data centre knows of one account: identity, funds and positions.
class CAccountData
{
public:
    boost::shared_ptr<CAccountInfo> getAccountInfo() const { return m_info; }
    // Null when the funds of the account are not known.
    boost::shared_ptr<CAccountDetail> getAccountDetail() const { return m_detail; }
    const std::vector<CPositionRecord>& getPositions() const { return m_positions; }

    // Lots the account can order for the parameter (same answer as the calculator).
    double getCanOrderVolumeNew(const CalcParameter& param) const;

    boost::shared_ptr<CAccountInfo> m_info;
    boost::shared_ptr<CAccountDetail> m_detail;
    std::vector<CPositionRecord> m_positions;
};

} // namespace qpservice
