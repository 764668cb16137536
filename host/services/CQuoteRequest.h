#pragma once

#include "host/services/CPriceData.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <QString>
#include <QtGlobal>
#include <memory>

namespace sim {
class CQuoteFeed;
}

namespace TC {

// A quote subscription: the callback receives every new quote of the code, on the GUI thread, while the
// returned handle is held. Releasing the handle ends the subscription (also from inside the callback).
class CQuoteRequest
{
public:
    using Callback = boost::function<void(const boost::shared_ptr<CPriceData>&)>;

    // Subscribes with the current simulated terminal; the code may be any form the catalogue resolves.
    static boost::shared_ptr<CQuoteRequest> makeRequest(const QString& code, const Callback& callback, bool flag,
                                                        int subscribeType);
    ~CQuoteRequest();
    CQuoteRequest(const CQuoteRequest&) = delete;
    CQuoteRequest& operator=(const CQuoteRequest&) = delete;

    QString code() const { return m_code; }

private:
    CQuoteRequest(const QString& code, const std::shared_ptr<sim::CQuoteFeed>& feed, quint64 id);

    QString m_code;
    std::weak_ptr<sim::CQuoteFeed> m_feed;   // the feed may go first, with its terminal
    quint64 m_id = 0;
};

} // namespace TC
