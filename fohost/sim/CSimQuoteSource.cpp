/*
 * Adapts a simulated state to the venue's quote-source interface by forwarding catalogue, quote
 * and publish calls to the state and subscribe calls to its quote feed. The feed handle is taken
 * once at construction, so subscriptions keep going to that same feed.
 */
#include "fohost/sim/CSimQuoteSource.h"

#include "fohost/sim/CQuoteFeed.h"
#include "fohost/sim/CSimState.h"

namespace sim {

CSimQuoteSource::CSimQuoteSource(CSimState& state)
    : m_state(state)
    , m_feed(state.quoteFeedHandle())
{
}

QStringList CSimQuoteSource::instrumentCodes() const
{
    return m_state.instrumentCodes();
}

boost::shared_ptr<qpservice::CInstrumentDetail> CSimQuoteSource::instrument(const QString& code) const
{
    return m_state.instrument(code);
}

boost::shared_ptr<TC::CPriceData> CSimQuoteSource::quote(const QString& code) const
{
    return m_state.quote(code);
}

void CSimQuoteSource::publishQuote(const QString& code, const TC::CPriceData& quote)
{
    m_state.publishQuote(code, quote);
}

quint64 CSimQuoteSource::subscribe(const QString& stockCode, const QuoteCallback& callback)
{
    return m_feed->subscribe(stockCode, callback);
}

void CSimQuoteSource::unsubscribe(quint64 id)
{
    m_feed->unsubscribe(id);
}

} // namespace sim
