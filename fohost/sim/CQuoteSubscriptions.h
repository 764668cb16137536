#pragma once

#include "fohost/sim/CQuoteFeed.h"

#include <QString>
#include <memory>
#include <vector>

namespace fo {

// Quote subscriptions of one receiver on a simulated terminal's quote feed, all released when it is
// destroyed (also when the feed's state went first: the feed is held by a shared handle).
class CQuoteSubscriptions
{
public:
    explicit CQuoteSubscriptions(std::shared_ptr<sim::CQuoteFeed> feed);
    ~CQuoteSubscriptions();
    CQuoteSubscriptions(const CQuoteSubscriptions&) = delete;
    CQuoteSubscriptions& operator=(const CQuoteSubscriptions&) = delete;

    void subscribe(const QString& stockCode, const sim::CQuoteFeed::Callback& callback);
    void releaseAll();

private:
    std::shared_ptr<sim::CQuoteFeed> m_feed;
    std::vector<quint64> m_ids;
};

} // namespace fo
