/*
 * Keeps the listed instruments by stock code in the order they were added, along with their latest
 * quotes and the subscribers to quote updates. Every lookup goes through instrument(), which
 * accepts either key, so setQuote, quote and publishQuote also work with a bare id. publishQuote
 * numbers each quote and then calls the subscribers of its stock code.
 */
#include "apps/fo-exchange/CExchangeMarket.h"

#include <boost/make_shared.hpp>
#include <algorithm>

namespace fo {

void CExchangeMarket::addInstrument(const qpservice::CInstrumentDetail& instrument)
{
    const QString code = QString::fromStdString(instrument.m_stockCode);
    // Only a new code is appended, so a replaced instrument keeps its place and m_codes holds no
    // duplicates.
    if (!m_instruments.contains(code))
        m_codes.append(code);
    m_instruments.insert(code, boost::make_shared<qpservice::CInstrumentDetail>(instrument));
}

void CExchangeMarket::setQuote(const QString& code, const TC::CPriceData& quote)
{
    if (const auto known = instrument(code))
        m_quotes.insert(QString::fromStdString(known->m_stockCode), quote);
}

QStringList CExchangeMarket::instrumentCodes() const
{
    return m_codes;
}

boost::shared_ptr<qpservice::CInstrumentDetail> CExchangeMarket::instrument(const QString& code) const
{
    // The hash is tried by stock code first; otherwise a linear scan in listing order returns the
    // first instrument with a matching id.
    if (const auto known = m_instruments.value(code))
        return known;
    const std::string id = code.toStdString();
    for (const QString& each : m_codes) {
        const auto& known = m_instruments[each];
        // An empty code never matches by id, even an instrument whose id is empty.
        if (!id.empty() && known->m_instrumentId == id)
            return known;
    }
    return nullptr;
}

boost::shared_ptr<TC::CPriceData> CExchangeMarket::quote(const QString& code) const
{
    const auto known = instrument(code);
    const auto found = known ? m_quotes.constFind(QString::fromStdString(known->m_stockCode)) : m_quotes.constEnd();
    return found == m_quotes.constEnd() ? nullptr : boost::make_shared<TC::CPriceData>(*found);
}

void CExchangeMarket::publishQuote(const QString& code, const TC::CPriceData& quote)
{
    const auto known = instrument(code);
    if (!known)
        return;
    const QString stockCode = QString::fromStdString(known->m_stockCode);
    TC::CPriceData next = quote;
    // The sequence continues from the kept quote, so a kept 41 gives 42, and the first quote for a
    // code gets 1; whatever sequence the caller set is overwritten.
    next.m_sequence = m_quotes.contains(stockCode) ? m_quotes.value(stockCode).m_sequence + 1 : 1;
    m_quotes.insert(stockCode, next);
    // A callback may unsubscribe while the quote is delivered: each id is looked up again before its call.
    std::vector<quint64> ids;
    for (const SSubscription& subscription : m_subscriptions) {
        if (subscription.stockCode == stockCode)
            ids.push_back(subscription.id);
    }
    for (quint64 id : ids) {
        const auto found = std::find_if(m_subscriptions.begin(), m_subscriptions.end(),
                                        [id](const SSubscription& subscription) { return subscription.id == id; });
        if (found != m_subscriptions.end()) {
            // The callback is copied before the call, so an unsubscribe inside it cannot destroy
            // the function while it runs.
            const QuoteCallback callback = found->callback;
            callback(boost::make_shared<TC::CPriceData>(next));
        }
    }
}

quint64 CExchangeMarket::subscribe(const QString& stockCode, const QuoteCallback& callback)
{
    m_subscriptions.push_back(SSubscription{m_nextId, stockCode, callback});
    // Ids start at 1 and only grow, so 0 is never handed out.
    return m_nextId++;
}

void CExchangeMarket::unsubscribe(quint64 id)
{
    m_subscriptions.erase(std::remove_if(m_subscriptions.begin(), m_subscriptions.end(),
                                         [id](const SSubscription& subscription) { return subscription.id == id; }),
                          m_subscriptions.end());
}

} // namespace fo
