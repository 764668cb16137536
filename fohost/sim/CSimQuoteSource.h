#pragma once

#include "venue/IQuoteSource.h"

#include <memory>

namespace sim {

class CQuoteFeed;
class CSimState;

// The simulated venue's market over a simulated terminal's state: its catalogue, its quotes and its quote feed,
// so that what the venue publishes reaches every subscription of the terminal (pages, market watch, exchange).
// The state must outlive every call but unsubscribe, which holds the feed by a shared handle and so stays safe
// when the state went first.
class CSimQuoteSource : public fo::IQuoteSource
{
public:
    explicit CSimQuoteSource(CSimState& state);

    QStringList instrumentCodes() const override;
    boost::shared_ptr<qpservice::CInstrumentDetail> instrument(const QString& code) const override;
    boost::shared_ptr<TC::CPriceData> quote(const QString& code) const override;
    void publishQuote(const QString& code, const TC::CPriceData& quote) override;
    quint64 subscribe(const QString& stockCode, const QuoteCallback& callback) override;
    void unsubscribe(quint64 id) override;

private:
    CSimState& m_state;
    std::shared_ptr<CQuoteFeed> m_feed;
};

} // namespace sim
