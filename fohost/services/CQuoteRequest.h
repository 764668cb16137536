#pragma once

#include "fohost/backend/CDataSubscription.h"
#include "fohost/records/CPriceData.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <QString>

namespace TC {

// A quote subscription: the callback receives every new quote of the code, on the GUI thread, while the
// returned handle is held. Releasing the handle ends the subscription (also from inside the callback).
class CQuoteRequest
{
public:
    using Callback = boost::function<void(const boost::shared_ptr<CPriceData>&)>;

    // Subscribes through the installed back end; the code may be any form the back end resolves.
    static boost::shared_ptr<CQuoteRequest> makeRequest(const QString& code, const Callback& callback, bool flag,
                                                        int subscribeType);
    ~CQuoteRequest();
    CQuoteRequest(const CQuoteRequest&) = delete;
    CQuoteRequest& operator=(const CQuoteRequest&) = delete;

    QString code() const { return m_code; }

private:
    CQuoteRequest(const QString& code, const boost::shared_ptr<qpservice::CDataSubscription>& subscription);

    QString m_code;
    boost::shared_ptr<qpservice::CDataSubscription> m_subscription;   // released with the request
};

} // namespace TC
