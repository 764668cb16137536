/*
 * Keeps a list of subscriptions, each an account key, a data type and a callback, guarded by
 * m_mutex. subscribe adds one and returns a Handle; notify calls the callbacks that match; the
 * Handle's destructor takes its entry out. Each subscription also has its own recursive mutex,
 * held around its callback in notify and taken by the destructor before it marks the subscription
 * inactive. A release therefore waits for a running callback, and no callback starts once the
 * destructor has finished.
 */
#include "fohost/sim/CAccountDataFeed.h"

#include <algorithm>

namespace sim {

struct CAccountDataFeed::Subscription
{
    std::string accountKey;
    int dataType = 0;
    Callback callback;
    // Held while the callback runs. Recursive, so that a callback may release its own handle.
    std::recursive_mutex callbackMutex;
    // Cleared only by the Handle's destructor under callbackMutex; notify checks it because it may
    // hold a copy taken before the removal.
    bool active = true;
};

// The handle given to the subscriber; destroying it ends the subscription.
class CAccountDataFeed::Handle : public qpservice::CDataSubscription
{
public:
    Handle(const std::shared_ptr<CAccountDataFeed>& feed, const std::shared_ptr<Subscription>& subscription)
        : m_feed(feed), m_subscription(subscription)
    {
    }

    ~Handle() override
    {
        // The weak pointer lets a handle outlive the feed; once the feed is gone there is no list
        // to remove from.
        if (auto feed = m_feed.lock())
            feed->remove(m_subscription);
        std::lock_guard<std::recursive_mutex> lock(m_subscription->callbackMutex);
        m_subscription->active = false;
    }

private:
    std::weak_ptr<CAccountDataFeed> m_feed;
    std::shared_ptr<Subscription> m_subscription;
};

boost::shared_ptr<qpservice::CDataSubscription> CAccountDataFeed::subscribe(const std::string& accountKey, int dataType,
                                                                            const Callback& callback)
{
    auto subscription = std::make_shared<Subscription>();
    subscription->accountKey = accountKey;
    subscription->dataType = dataType;
    subscription->callback = callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_subscriptions.push_back(subscription);
    }
    // shared_from_this requires the feed itself to be owned by a std::shared_ptr when subscribe is
    // called.
    return boost::shared_ptr<qpservice::CDataSubscription>(new Handle(shared_from_this(), subscription));
}

void CAccountDataFeed::notify(const std::string& accountKey, int dataType, const boost::shared_ptr<qpservice::IData>& data)
{
    // Matching subscriptions are copied out so the callbacks run without m_mutex held; a callback
    // can then subscribe or release a handle without blocking on m_mutex.
    std::vector<std::shared_ptr<Subscription>> receivers;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& subscription : m_subscriptions) {
            if (subscription->accountKey == accountKey && subscription->dataType == dataType)
                receivers.push_back(subscription);
        }
    }
    for (const auto& subscription : receivers) {
        std::lock_guard<std::recursive_mutex> lock(subscription->callbackMutex);
        if (subscription->active && subscription->callback)
            subscription->callback(data);
    }
}

int CAccountDataFeed::subscriberCount(const std::string& accountKey) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(std::count_if(m_subscriptions.begin(), m_subscriptions.end(),
                                          [&](const std::shared_ptr<Subscription>& s) { return s->accountKey == accountKey; }));
}

void CAccountDataFeed::remove(const std::shared_ptr<Subscription>& subscription)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_subscriptions.erase(std::remove(m_subscriptions.begin(), m_subscriptions.end(), subscription),
                          m_subscriptions.end());
}

} // namespace sim
