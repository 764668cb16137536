#pragma once

#include "fohost/records/CPriceData.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace sim {

// The quote subscriptions of a simulated terminal. Delivery is synchronous, on the publishing (GUI) thread.
// A callback may release or replace any subscription, its own included, while a quote is being delivered:
// released subscriptions get nothing more, not even the rest of the current delivery.
class CQuoteFeed
{
public:
    using Callback = boost::function<void(const boost::shared_ptr<TC::CPriceData>&)>;

    // Returns the subscription's id (never 0).
    quint64 subscribe(const QString& stockCode, const Callback& callback);
    void unsubscribe(quint64 id);
    void deliver(const QString& stockCode, const boost::shared_ptr<TC::CPriceData>& quote);
    int subscriberCount(const QString& stockCode) const;

private:
    struct Subscription
    {
        quint64 id = 0;
        QString stockCode;
        Callback callback;
        bool released = false;
    };

    std::vector<std::shared_ptr<Subscription>> m_subscriptions;
    quint64 m_nextId = 1;
};

} // namespace sim
