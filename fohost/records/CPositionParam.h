#pragma once

#include "fohost/records/CAccountInfo.h"

#include <boost/shared_ptr.hpp>
#include <QString>

namespace TC {

// A position the terminal asks the panel to close.
class CPositionParam
{
public:
    QString m_stockCode;                                  // instrument code as the widgets take it
    boost::shared_ptr<qpservice::CAccountInfo> m_account; // may be null
    bool m_long = true;
    qint64 m_volume = 0;                                  // the lots that can be closed
};

} // namespace TC
