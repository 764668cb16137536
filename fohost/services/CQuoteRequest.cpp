/*
 * Quote subscriptions are created only through makeRequest, because the constructor is private;
 * each request holds the back end's subscription handle and drops it when destroyed.
 */
#include "fohost/services/CQuoteRequest.h"

#include "fohost/backend/Backend.h"

namespace TC {

boost::shared_ptr<CQuoteRequest> CQuoteRequest::makeRequest(const QString& code, const Callback& callback, bool /*flag*/,
                                                            int /*subscribeType*/)
{
    return boost::shared_ptr<CQuoteRequest>(new CQuoteRequest(code, fohost::marketData()->subscribeQuotes(code, callback)));
}

CQuoteRequest::CQuoteRequest(const QString& code, const boost::shared_ptr<qpservice::CDataSubscription>& subscription)
    : m_code(code), m_subscription(subscription)
{
}

CQuoteRequest::~CQuoteRequest() = default;

} // namespace TC
