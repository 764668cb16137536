#pragma once

#include "venue/IQuoteSource.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

namespace fo {

// fo-exchange's market: the instruments it lists and their latest quotes, nothing else. Filled once at start
// (addInstrument, then setQuote), then moved by the quote walk through publishQuote. Lookups take the stock code
// ("IF2412.CFFEX") or the bare instrument id ("IF2412"). One thread, as IQuoteSource says.
class CExchangeMarket : public IQuoteSource
{
public:
    // Adds or replaces (same stock code) an instrument; its stock code must be set.
    void addInstrument(const qpservice::CInstrumentDetail& instrument);
    // Keeps the quote of a listed instrument as its latest without telling anyone; ignored for an unknown code.
    void setQuote(const QString& code, const TC::CPriceData& quote);

    QStringList instrumentCodes() const override;
    boost::shared_ptr<qpservice::CInstrumentDetail> instrument(const QString& code) const override;
    boost::shared_ptr<TC::CPriceData> quote(const QString& code) const override;
    void publishQuote(const QString& code, const TC::CPriceData& quote) override;
    quint64 subscribe(const QString& stockCode, const QuoteCallback& callback) override;
    void unsubscribe(quint64 id) override;

private:
    struct SSubscription
    {
        quint64 id;
        QString stockCode;
        QuoteCallback callback;
    };

    QStringList m_codes;
    QHash<QString, boost::shared_ptr<qpservice::CInstrumentDetail>> m_instruments;   // by stock code
    QHash<QString, TC::CPriceData> m_quotes;                                           // by stock code
    std::vector<SSubscription> m_subscriptions;
    quint64 m_nextId = 1;
};

} // namespace fo
