/*
 * Collects the ids this receiver subscribed with on the shared feed and unsubscribes each one on
 * releaseAll or destruction; with a null feed, subscribe records nothing and releaseAll only
 * clears.
 */
#include "fohost/sim/CQuoteSubscriptions.h"

namespace fo {

CQuoteSubscriptions::CQuoteSubscriptions(std::shared_ptr<sim::CQuoteFeed> feed)
    : m_feed(std::move(feed))
{
}

CQuoteSubscriptions::~CQuoteSubscriptions()
{
    releaseAll();
}

void CQuoteSubscriptions::subscribe(const QString& stockCode, const sim::CQuoteFeed::Callback& callback)
{
    if (m_feed)
        m_ids.push_back(m_feed->subscribe(stockCode, callback));
}

void CQuoteSubscriptions::releaseAll()
{
    if (m_feed) {
        for (quint64 id : m_ids)
            m_feed->unsubscribe(id);
    }
    m_ids.clear();
}

} // namespace fo
