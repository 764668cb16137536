#pragma once

#include "fohost/backend/CDataSubscription.h"
#include "fohost/records/CInstrumentDetail.h"
#include "fohost/records/CPriceData.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <QString>

namespace fohost {

// Quotes, quote subscriptions and the instrument catalogue: what TC::CQuoteClient, TC::CQuoteRequest,
// TC::CExchangeClient, qpservice::DataHelper and qpservice::CPriceDataHelper answer through.
//
// Codes: the panel passes stock codes "IF2412.CFFEX" (utils::ybStockKey(market, instrument id)); a back end
// may also accept other forms of its own. Threads: GUI thread only, calls and callbacks alike. Ownership:
// records are returned by shared pointer; the caller keeps them as long as it likes and never sees them change
// unless the back end documents that they are live.
class IMarketDataBackend
{
public:
    using QuoteCallback = boost::function<void(const boost::shared_ptr<TC::CPriceData>&)>;

    virtual ~IMarketDataBackend() = default;

    // The catalogue record of a code; null when unknown.
    virtual boost::shared_ptr<qpservice::CInstrumentDetail> instrument(const QString& code) const = 0;
    // A copy of the latest quote of a code; null when there is none.
    virtual boost::shared_ptr<TC::CPriceData> quote(const QString& code) const = 0;
    // Calls back with every new quote of the code, on the GUI thread, until the handle is released (never null).
    // Releasing, also from inside the callback, stops delivery at once, even in the middle of a delivery.
    virtual boost::shared_ptr<qpservice::CDataSubscription> subscribeQuotes(const QString& code,
                                                                          const QuoteCallback& callback) = 0;
};

} // namespace fohost
