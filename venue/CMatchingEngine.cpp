/*
 * Simulates a venue's matching on a shared quote source. add() stores each order with a limit and
 * schedules a deferred arrival pass, and onQuote() re-checks the orders of the quoted instrument.
 * Both passes go through match(), which prices each working order, splits fills by the lot cap,
 * keeps the rest working and emits matched() once per pass. putBack() returns unsettled fills to
 * the book.
 */
#include "venue/CMatchingEngine.h"

#include "fohost/records/CPriceData.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/TradeTypes.h"

#include <QTimer>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace fo {

namespace {

// Slack when comparing a limit with the best price, so a limit equal to it up to rounding still
// counts as marketable.
constexpr double kTolerance = 0.00001;

bool hasValue(double price)
{
    return price != DBL_MAX && std::isfinite(price);
}

bool isAtMarket(int priceType)
{
    return priceType == qpservice::kPriceMarket || priceType == qpservice::kPriceFollow;
}

} // namespace

CMatchingEngine::CMatchingEngine(std::shared_ptr<IQuoteSource> quotes, QObject* parent)
    : QObject(parent)
    , m_quotes(std::move(quotes))
{
    qRegisterMetaType<fo::SVenueMatch>("fo::SVenueMatch");
    qRegisterMetaType<QList<fo::SVenueMatch>>("QList<fo::SVenueMatch>");
    // Codes are read once here, so only instruments in the catalogue at construction get a
    // subscription; the ids are kept for the destructor.
    for (const QString& code : m_quotes->instrumentCodes())
        m_subscriptions.push_back(m_quotes->subscribe(code, [this, code](const boost::shared_ptr<TC::CPriceData>& quote) {
            onQuote(code, quote);
        }));
}

CMatchingEngine::~CMatchingEngine()
{
    for (quint64 id : m_subscriptions)
        m_quotes->unsubscribe(id);
}

double CMatchingEngine::limitOf(const SVenueOrder& order, const TC::CPriceData* quote)
{
    if (order.priceType == qpservice::kPriceSpecified)
        return order.price;
    return quote ? quote->getOriginPrice(order.priceType, order.operation) : DBL_MAX;
}

bool CMatchingEngine::add(const SVenueOrder& order, QString& reason)
{
    if (order.priceType == qpservice::kPriceSpecified && !hasValue(order.price)) {
        reason = QStringLiteral("无效价格");
        return false;
    }
    const auto quote = m_quotes->quote(order.code);
    // The limit is fixed now from the latest quote if there is one; arriving lets the next arrival
    // pass test it at once.
    m_working.append(SWorking{order, limitOf(order, quote.get()), isAtMarket(order.priceType), true});
    // After the adding call has returned: the fill changes what the placing side shows while it still places.
    if (!m_arrivalsScheduled) {
        // Several adds before the event loop turns share one pass; the flag is cleared when that
        // pass starts.
        m_arrivalsScheduled = true;
        QTimer::singleShot(0, this, &CMatchingEngine::matchArrivals);
    }
    return true;
}

bool CMatchingEngine::remove(qint64 id)
{
    const auto found = std::find_if(m_working.begin(), m_working.end(),
                                    [id](const SWorking& working) { return working.order.id == id; });
    if (found == m_working.end())
        return false;
    m_working.erase(found);
    return true;
}

void CMatchingEngine::putBack(const QList<SVenueMatch>& matches)
{
    for (const SVenueMatch& match : matches) {
        const auto remainder = std::find_if(m_working.begin(), m_working.end(), [&match](const SWorking& working) {
            return working.order.id == match.order.id;
        });
        // A split order's part merges its lots back into the remainder still working; a whole
        // order is re-added with arriving false, so only a later quote, or for a market order the
        // next arrival pass, matches it again.
        if (remainder != m_working.end())
            remainder->order.volume += match.order.volume;
        else
            m_working.append(SWorking{match.order, match.limit, isAtMarket(match.order.priceType), false});
    }
}

void CMatchingEngine::setFillLotsPerMatch(qint64 lots)
{
    m_fillLotsPerMatch = std::max<qint64>(lots, 0);
}

QList<qint64> CMatchingEngine::workingIds() const
{
    QList<qint64> ids;
    for (const SWorking& working : m_working)
        ids.append(working.order.id);
    return ids;
}

double CMatchingEngine::limitOf(qint64 id) const
{
    for (const SWorking& working : m_working) {
        if (working.order.id == id)
            return working.limit;
    }
    return DBL_MAX;
}

double CMatchingEngine::fillPrice(const SWorking& working, const TC::CPriceData& quote)
{
    const bool buy = TC::isBuy(working.order.operation);
    const double best = buy ? quote.m_askPrice[0] : quote.m_bidPrice[0];
    if (working.atMarket)
        return hasValue(best) ? best : (hasValue(quote.m_lastPrice) ? quote.m_lastPrice : DBL_MAX);
    if (!hasValue(best) || !hasValue(working.limit))
        return DBL_MAX;
    // Example: a buy limited at 10.00 against an ask of 10.000005 is marketable within the
    // tolerance and fills at the ask.
    const bool marketable = buy ? working.limit >= best - kTolerance : working.limit <= best + kTolerance;
    return marketable ? best : DBL_MAX;
}

void CMatchingEngine::match(const std::function<double(SWorking&)>& priceOf)
{
    QList<SWorking> remaining;
    QList<SVenueMatch> matches;
    // Each order is a copy that priceOf may change (limit, arriving); only copies appended to
    // remaining survive the pass.
    for (SWorking working : m_working) {
        const double price = priceOf(working);
        if (price == DBL_MAX) {
            remaining.append(working);
            continue;
        }
        SVenueMatch match{working.order, working.limit, price};
        // Example: with a cap of 3, a 10-lot order emits a 3-lot match and keeps working with 7; a
        // cap of 0 fills all 10.
        if (m_fillLotsPerMatch > 0 && working.order.volume > m_fillLotsPerMatch) {
            match.order.volume = m_fillLotsPerMatch;
            working.order.volume -= m_fillLotsPerMatch;
            remaining.append(working);
        }
        matches.append(match);
    }
    // The book is replaced before the signal, so a slot calling remove() or putBack() sees it
    // without these matches.
    m_working = remaining;
    if (!matches.isEmpty())
        emit matched(matches);
}

void CMatchingEngine::matchArrivals()
{
    // Cleared first so that an add made from a matched() slot schedules a fresh pass.
    m_arrivalsScheduled = false;
    match([this](SWorking& working) {
        // Orders at the market take the book whenever it is looked at, also those put back.
        if (!working.arriving && !working.atMarket)
            return DBL_MAX;
        working.arriving = false;
        const auto quote = m_quotes->quote(working.order.code);
        return quote ? fillPrice(working, *quote) : DBL_MAX;
    });
}

void CMatchingEngine::onQuote(const QString& code, const boost::shared_ptr<TC::CPriceData>& quote)
{
    if (!quote)
        return;
    match([&](SWorking& working) {
        if (working.order.code != code)
            return DBL_MAX;
        // An order whose quote-derived limit was unknown on arrival takes it from this quote,
        // which is the first for its instrument since then.
        if (!hasValue(working.limit) && !working.atMarket)
            working.limit = limitOf(working.order, quote.get());
        return fillPrice(working, *quote);
    });
}

} // namespace fo
