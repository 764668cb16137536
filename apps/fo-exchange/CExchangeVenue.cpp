#include "apps/fo-exchange/CExchangeVenue.h"

#include "fohost/records/CPriceData.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/sim/CSimState.h"
#include "fohost/utils/NumericClamp.h"

#include "venue/fix/CFixEndpoint.h"
#include "venue/fix/FixTags.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace fo {

namespace tag = fixwire::tag;

namespace {

constexpr int kBuyOpen = 0;
constexpr int kSellOpen = 3;
constexpr double kTolerance = 0.00001;

// ExecType (150) and OrdStatus (39) values.
constexpr char kNew = '0';
constexpr char kCancelled = '4';
constexpr char kRejected = '8';
constexpr char kTrade = 'F';
constexpr char kFilled = '2';

QString keyOf(const QString& session, const QString& clOrdId)
{
    return session + QLatin1Char('|') + clOrdId;
}

std::string text(const QString& value)
{
    return value.toStdString();
}

std::string number(double value)
{
    return QString::number(value, 'g', 15).toStdString();
}

} // namespace

CExchangeVenue::CExchangeVenue(sim::CSimState& state, Sender send, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_send(std::move(send))
    , m_engine(state)
{
    connect(&m_engine, &CMatchingEngine::matched, this, &CExchangeVenue::onMatched);
}

void CExchangeVenue::handle(const SFixRequest& request)
{
    if (request.kind == SFixRequest::kCancel)
        cancel(request);
    else
        newOrder(request);
}

QString CExchangeVenue::refusalOf(const SFixRequest& request) const
{
    if (m_seen.contains(keyOf(request.session, request.clOrdId)))
        return QStringLiteral("duplicate ClOrdID");
    const auto instrument = request.exchange.isEmpty()
        ? m_state.instrument(request.symbol)
        : m_state.instrument(text(request.exchange), text(request.symbol));
    if (!instrument)
        return QStringLiteral("unknown instrument");
    if (!std::isfinite(request.quantity) || request.quantity < 1 || std::floor(request.quantity) != request.quantity
        || request.quantity > 1e9)
        return QStringLiteral("bad quantity");
    if (!request.market) {
        const auto quote = m_state.quote(QString::fromStdString(instrument->m_stockCode));
        if (!std::isfinite(request.price) || request.price <= 0)
            return QStringLiteral("outside the price band");
        if (quote && !utils::isNoValue(quote->m_upperLimit) && !utils::isNoValue(quote->m_lowerLimit)
            && (request.price > quote->m_upperLimit + kTolerance || request.price < quote->m_lowerLimit - kTolerance))
            return QStringLiteral("outside the price band");
    }
    return QString();
}

void CExchangeVenue::newOrder(const SFixRequest& request)
{
    const QString refusal = refusalOf(request);
    const QString key = keyOf(request.session, request.clOrdId);
    if (!refusal.isEmpty()) {
        // A duplicate leaves the first order's entry as it was.
        if (!m_seen.contains(key))
            m_seen.insert(key, 0);
        report(request, kRejected, kRejected, 0, 0, refusal);
        return;
    }
    const auto instrument = request.exchange.isEmpty()
        ? m_state.instrument(request.symbol)
        : m_state.instrument(text(request.exchange), text(request.symbol));
    SVenueOrder order;
    order.id = m_nextId++;
    order.code = QString::fromStdString(instrument->m_stockCode);
    order.operation = request.buy ? kBuyOpen : kSellOpen;
    order.priceType = request.market ? qpservice::kPriceMarket : qpservice::kPriceSpecified;
    order.price = request.market ? DBL_MAX : request.price;
    order.volume = utils::clampToInt64(request.quantity);
    QString reason;
    if (!m_engine.add(order, reason)) {
        m_seen.insert(key, 0);
        report(request, kRejected, kRejected, 0, 0, reason);
        return;
    }
    m_seen.insert(key, order.id);
    m_working.insert(order.id, request);
    report(request, kNew, kNew, 0, 0);
}

void CExchangeVenue::cancel(const SFixRequest& request)
{
    const qint64 id = m_seen.value(keyOf(request.session, request.origClOrdId), 0);
    if (id == 0 || !m_engine.remove(id)) {
        fixwire::SMessage reject;
        reject.type = fixwire::type::OrderCancelReject;
        reject.fields = {{tag::OrderID, id == 0 ? std::string("NONE") : std::to_string(id)},
                         {tag::ClOrdID, text(request.clOrdId)},
                         {tag::OrigClOrdID, text(request.origClOrdId)},
                         {tag::OrdStatus, std::string(1, id == 0 ? kRejected : kFilled)},
                         {tag::CxlRejResponseTo, "1"},
                         // 1: unknown order; 0: too late to cancel
                         {tag::CxlRejReason, id == 0 ? "1" : "0"},
                         {tag::Text, id == 0 ? "unknown order" : "too late to cancel"}};
        m_send(reject, request.session);
        return;
    }
    SFixRequest order = m_working.take(id);
    order.origClOrdId = order.clOrdId;
    order.clOrdId = request.clOrdId;
    report(order, kCancelled, kCancelled, 0, 0);
}

void CExchangeVenue::report(const SFixRequest& order, char execType, char status, double lastQty, double lastPrice,
                            const QString& reason)
{
    const qint64 venueId = m_seen.value(keyOf(order.session, order.origClOrdId.isEmpty() ? order.clOrdId
                                                                                       : order.origClOrdId));
    const bool filled = status == kFilled;
    const bool done = filled || status == kCancelled || status == kRejected;
    fixwire::SMessage report;
    report.type = fixwire::type::ExecutionReport;
    report.fields = {{tag::OrderID, venueId == 0 ? std::string("NONE") : std::to_string(venueId)},
                     {tag::ExecID, std::to_string(m_nextExecId++)},
                     {tag::ExecType, std::string(1, execType)},
                     {tag::OrdStatus, std::string(1, status)},
                     {tag::Side, order.buy ? "1" : "2"},
                     {tag::LeavesQty, number(done ? 0 : order.quantity)},
                     {tag::CumQty, number(filled ? lastQty : 0)},
                     {tag::AvgPx, number(filled ? lastPrice : 0)},
                     {tag::ClOrdID, text(order.clOrdId)},
                     {tag::Symbol, text(order.symbol)},
                     {tag::OrderQty, number(order.quantity)}};
    const auto setIf = [&report](bool present, int field, const std::string& value) {
        if (present)
            report.fields[field] = value;
    };
    setIf(!order.origClOrdId.isEmpty(), tag::OrigClOrdID, text(order.origClOrdId));
    setIf(!order.exchange.isEmpty(), tag::SecurityExchange, text(order.exchange));
    setIf(!order.account.isEmpty(), tag::Account, text(order.account));
    setIf(filled, tag::LastQty, number(lastQty));
    setIf(filled, tag::LastPx, number(lastPrice));
    setIf(!reason.isEmpty(), tag::Text, text(reason));
    if (!m_send(report, order.session))
        std::printf("fo-exchange: could not send the report of %s: session %s is down\n", qPrintable(order.clOrdId),
                    qPrintable(order.session));
}

void CExchangeVenue::onMatched(const QList<SVenueMatch>& matches)
{
    for (const SVenueMatch& match : matches) {
        const SFixRequest order = m_working.take(match.order.id);
        std::printf("fo-exchange: fill %s %s %s %s %lld @ %.4f\n", qPrintable(order.clOrdId), qPrintable(order.account),
                    qPrintable(order.symbol), order.buy ? "buy" : "sell", static_cast<long long>(match.order.volume),
                    match.price);
        report(order, kTrade, kFilled, static_cast<double>(match.order.volume), match.price);
    }
    std::fflush(stdout);
}

} // namespace fo
