#pragma once

#include "fohost/backend/IMarketDataBackend.h"

namespace sim {

// The simulated terminal's catalogue and quotes, from the current terminal's state; quote subscriptions go to
// its quote feed (delivery on the publishing thread, the GUI thread). A subscription outlives neither its
// handle nor the feed.
class CSimMarketDataBackend : public fohost::IMarketDataBackend
{
public:
    boost::shared_ptr<qpservice::CInstrumentDetail> instrument(const QString& code) const override;
    boost::shared_ptr<TC::CPriceData> quote(const QString& code) const override;
    boost::shared_ptr<qpservice::CDataSubscription> subscribeQuotes(const QString& code,
                                                                  const QuoteCallback& callback) override;
};

} // namespace sim
