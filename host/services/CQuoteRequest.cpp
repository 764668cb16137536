/*
 * Subscribes a callback to the current terminal's quote feed and ties the subscription's life to
 * the returned handle.
 */
#include "host/services/CQuoteRequest.h"

#include "host/sim/CQuoteFeed.h"
#include "host/sim/CSimState.h"
#include "host/sim/CSimTerminal.h"

namespace TC {

boost::shared_ptr<CQuoteRequest> CQuoteRequest::makeRequest(const QString& code, const Callback& callback, bool /*flag*/,
                                                            int /*subscribeType*/)
{
    const sim::CSimState& state = sim::CSimTerminal::current()->state();
    const std::shared_ptr<sim::CQuoteFeed> feed = state.quoteFeedHandle();
    // The code is resolved to the feed's stock code first. The id returned here is what the
    // destructor later hands to unsubscribe.
    const quint64 id = feed->subscribe(state.resolveStockCode(code), callback);
    return boost::shared_ptr<CQuoteRequest>(new CQuoteRequest(code, feed, id));
}

CQuoteRequest::CQuoteRequest(const QString& code, const std::shared_ptr<sim::CQuoteFeed>& feed, quint64 id)
    : m_code(code), m_feed(feed), m_id(id)
{
}

CQuoteRequest::~CQuoteRequest()
{
    // The handle holds the feed weakly. If the feed has already gone, there is nothing left to
    // unsubscribe.
    if (auto feed = m_feed.lock())
        feed->unsubscribe(m_id);
}

} // namespace TC
