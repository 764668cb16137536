#pragma once

#include "fohost/records/IData.h"
#include "fohost/backend/CDataSubscription.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

// The account-data subscriptions of a simulated terminal. Unlike the rest of the simulation this one is
// thread-safe: notify() may run on any thread, and releasing a handle waits until a callback that is running
// on another thread has returned, so no callback outlives its handle. A callback may release its own handle.
class CAccountDataFeed : public std::enable_shared_from_this<CAccountDataFeed>
{
public:
    using Callback = boost::function<void(const boost::shared_ptr<qpservice::IData>&)>;

    boost::shared_ptr<qpservice::CDataSubscription> subscribe(const std::string& accountKey, int dataType,
                                                              const Callback& callback);
    // Calls, on the calling thread, every live subscription of the account and data type.
    void notify(const std::string& accountKey, int dataType, const boost::shared_ptr<qpservice::IData>& data);
    int subscriberCount(const std::string& accountKey) const;

private:
    struct Subscription;
    class Handle;

    void remove(const std::shared_ptr<Subscription>& subscription);

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<Subscription>> m_subscriptions;
};

} // namespace sim
