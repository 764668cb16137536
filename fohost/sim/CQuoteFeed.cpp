/*
 * Keeps quote subscriptions in the order they were made, as shared records, and delivers each
 * quote synchronously to those whose stock code matches exactly. subscribe hands out increasing
 * ids from m_nextId. unsubscribe marks the record released before dropping it from the list, so a
 * delivery already under way, which holds its own references, skips it.
 */
#include "fohost/sim/CQuoteFeed.h"

#include <algorithm>

namespace sim {

quint64 CQuoteFeed::subscribe(const QString& stockCode, const Callback& callback)
{
    auto subscription = std::make_shared<Subscription>();
    // Ids start at 1 and only grow, so 0 never names a subscription and an id is not handed out
    // again after unsubscribe.
    subscription->id = m_nextId++;
    subscription->stockCode = stockCode;
    subscription->callback = callback;
    m_subscriptions.push_back(subscription);
    return subscription->id;
}

void CQuoteFeed::unsubscribe(quint64 id)
{
    auto found = std::find_if(m_subscriptions.begin(), m_subscriptions.end(),
                              [id](const std::shared_ptr<Subscription>& s) { return s->id == id; });
    // An unknown or already released id is ignored.
    if (found == m_subscriptions.end())
        return;
    (*found)->released = true;
    m_subscriptions.erase(found);
}

void CQuoteFeed::deliver(const QString& stockCode, const boost::shared_ptr<TC::CPriceData>& quote)
{
    // The copy keeps every subscription (and its callback) alive through the delivery, whatever the callbacks
    // release; the flag tells which ones were released meanwhile.
    std::vector<std::shared_ptr<Subscription>> receivers;
    for (const auto& subscription : m_subscriptions) {
        if (subscription->stockCode == stockCode)
            receivers.push_back(subscription);
    }
    for (const auto& subscription : receivers) {
        if (!subscription->released && subscription->callback)
            subscription->callback(quote);
    }
}

int CQuoteFeed::subscriberCount(const QString& stockCode) const
{
    // Counts by the exact stored code, the same match deliver uses; released subscriptions are
    // already gone from the list.
    return static_cast<int>(std::count_if(m_subscriptions.begin(), m_subscriptions.end(),
                                          [&](const std::shared_ptr<Subscription>& s) { return s->stockCode == stockCode; }));
}

} // namespace sim
