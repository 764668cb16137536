#pragma once

#include "fohost/records/CInstrumentDetail.h"

#include <boost/shared_ptr.hpp>
#include <QString>

namespace TC {

class CExchangeClient
{
public:
    static CExchangeClient* instance();
    // The catalogue record of a stock code, null when unknown.
    boost::shared_ptr<qpservice::CInstrumentDetail> getInstrument(const QString& code) const;
};

} // namespace TC
