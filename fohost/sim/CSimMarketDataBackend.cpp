/*
 * Serves instruments and quotes from the current terminal's state and turns each quote
 * subscription into a handle that unsubscribes from the feed when destroyed. The handle holds the
 * feed weakly, so destroying it after the feed is gone does nothing.
 */
#include "fohost/sim/CSimMarketDataBackend.h"

#include "fohost/sim/CQuoteFeed.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"

#include <memory>

namespace sim {

namespace {

// Ends its quote subscription when released; the feed may go first, with its terminal.
class CQuoteSubscriptionHandle : public qpservice::CDataSubscription
{
public:
    CQuoteSubscriptionHandle(const std::shared_ptr<CQuoteFeed>& feed, quint64 id) : m_feed(feed), m_id(id) {}
    ~CQuoteSubscriptionHandle() override
    {
        // lock fails once every owner of the feed has released it; the subscription then went with
        // the feed.
        if (auto feed = m_feed.lock())
            feed->unsubscribe(m_id);
    }

private:
    std::weak_ptr<CQuoteFeed> m_feed;
    quint64 m_id = 0;
};

} // namespace

boost::shared_ptr<qpservice::CInstrumentDetail> CSimMarketDataBackend::instrument(const QString& code) const
{
    return CSimTerminal::current()->state().instrument(code);
}

boost::shared_ptr<TC::CPriceData> CSimMarketDataBackend::quote(const QString& code) const
{
    return CSimTerminal::current()->state().quote(code);
}

boost::shared_ptr<qpservice::CDataSubscription> CSimMarketDataBackend::subscribeQuotes(const QString& code,
                                                                                     const QuoteCallback& callback)
{
    const CSimState& state = CSimTerminal::current()->state();
    const std::shared_ptr<CQuoteFeed> feed = state.quoteFeedHandle();
    // The code is resolved first, so a subscription made by a bare instrument id receives quotes
    // published under the stock key.
    const quint64 id = feed->subscribe(state.resolveStockCode(code), callback);
    return boost::shared_ptr<qpservice::CDataSubscription>(new CQuoteSubscriptionHandle(feed, id));
}

} // namespace sim
