#include "apps/fo-exchange/CExchangeVenue.h"

#include "apps/fo-exchange/CExchangeOrderStore.h"
#include "fohost/records/CPriceData.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/StockKey.h"

#include "venue/fix/CFixEndpoint.h"
#include "venue/fix/FixTags.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace fo {

namespace tag = fixwire::tag;

namespace {

constexpr int kBuyOpen = 0;
constexpr int kSellOpen = 3;
constexpr double kTolerance = 0.00001;

// ExecType (150) values besides those equal to the OrdStatus they report.
constexpr char kTrade = 'F';
constexpr char kOrderStatus = 'I';

QString keyOf(const QString& session, const QString& clOrdId)
{
    return session + QLatin1Char('|') + clOrdId;
}

QString keyOf(const SExchangeOrder& order)
{
    return keyOf(order.request.session, order.request.clOrdId);
}

std::string text(const QString& value)
{
    return value.toStdString();
}

std::string number(double value)
{
    return QString::number(value, 'g', 15).toStdString();
}

// The answer about a ClOrdID the exchange never took.
SExchangeOrder unknownOrder(const SFixRequest& request)
{
    SExchangeOrder unknown;
    unknown.request = request;
    unknown.request.quantity = 0;
    unknown.status = SExchangeOrder::kRejected;
    unknown.text = QStringLiteral("unknown order");
    return unknown;
}

} // namespace

CExchangeVenue::CExchangeVenue(std::shared_ptr<IQuoteSource> market, Sender send, CExchangeOrderStore& store,
                               QObject* parent)
    : QObject(parent)
    , m_market(market)
    , m_send(std::move(send))
    , m_store(store)
    , m_engine(std::move(market))
    , m_execIdPrefix(QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('-'))
{
    connect(&m_engine, &CMatchingEngine::matched, this, &CExchangeVenue::onMatched);
}

void CExchangeVenue::setFillLotsPerMatch(qint64 lots)
{
    m_engine.setFillLotsPerMatch(lots);
}

void CExchangeVenue::restore(const QList<SExchangeOrder>& orders)
{
    int working = 0;
    for (const SExchangeOrder& order : orders) {
        m_orders.insert(keyOf(order), order);
        m_nextId = std::max(m_nextId, order.venueId + 1);
        QString reason;
        if (!order.isWorking())
            continue;
        if (work(order, reason))
            ++working;
        else
            std::printf("fo-exchange: order %s cannot work again: %s\n", qPrintable(order.request.clOrdId),
                        qPrintable(reason));
    }
    std::printf("fo-exchange: %d orders taken back from the store, %d working\n", static_cast<int>(orders.size()),
                working);
    std::fflush(stdout);
}

void CExchangeVenue::handle(const SFixRequest& request)
{
    switch (request.kind) {
    case SFixRequest::kNewOrder: newOrder(request); break;
    case SFixRequest::kCancel: cancel(request); break;
    case SFixRequest::kStatus: answerStatus(request); break;
    }
}

boost::shared_ptr<qpservice::CInstrumentDetail> CExchangeVenue::instrumentOf(const SFixRequest& request) const
{
    return m_market->instrument(request.exchange.isEmpty()
                                    ? request.symbol
                                    : QString::fromStdString(utils::ybStockKey(text(request.exchange), text(request.symbol))));
}

QString CExchangeVenue::refusalOf(const SFixRequest& request) const
{
    const auto instrument = instrumentOf(request);
    if (!instrument)
        return QStringLiteral("unknown instrument");
    if (!std::isfinite(request.quantity) || request.quantity < 1 || std::floor(request.quantity) != request.quantity
        || request.quantity > 1e9)
        return QStringLiteral("bad quantity");
    if (!request.market) {
        const auto quote = m_market->quote(QString::fromStdString(instrument->m_stockCode));
        if (!std::isfinite(request.price) || request.price <= 0)
            return QStringLiteral("outside the price band");
        if (quote && !utils::isNoValue(quote->m_upperLimit) && !utils::isNoValue(quote->m_lowerLimit)
            && (request.price > quote->m_upperLimit + kTolerance || request.price < quote->m_lowerLimit - kTolerance))
            return QStringLiteral("outside the price band");
    }
    return QString();
}

bool CExchangeVenue::work(const SExchangeOrder& order, QString& reason)
{
    const SFixRequest& request = order.request;
    const auto instrument = instrumentOf(request);
    if (!instrument) {
        reason = QStringLiteral("unknown instrument");
        return false;
    }
    SVenueOrder venueOrder;
    venueOrder.id = order.venueId;
    venueOrder.code = QString::fromStdString(instrument->m_stockCode);
    venueOrder.operation = request.buy ? kBuyOpen : kSellOpen;
    venueOrder.priceType = request.market ? qpservice::kPriceMarket : qpservice::kPriceSpecified;
    venueOrder.price = request.market ? DBL_MAX : request.price;
    venueOrder.volume = utils::clampToInt64(order.leavesQty());
    if (!m_engine.add(venueOrder, reason))
        return false;
    m_working.insert(order.venueId, keyOf(order));
    return true;
}

bool CExchangeVenue::keep(const SExchangeOrder& order)
{
    m_orders.insert(keyOf(order), order);
    QString error;
    if (m_store.save(order, error))
        return true;
    std::printf("fo-exchange: could not store order %s: %s\n", qPrintable(order.request.clOrdId), qPrintable(error));
    return false;
}

void CExchangeVenue::newOrder(const SFixRequest& request)
{
    const auto known = m_orders.constFind(keyOf(request.session, request.clOrdId));
    if (known != m_orders.cend()) {
        if (request.possResend) {
            report(*known, kOrderStatus, known->request.clOrdId);
            return;
        }
        // The refusal is about the message; the order taken first stays as it was.
        SExchangeOrder duplicate;
        duplicate.request = request;
        duplicate.venueId = known->venueId;
        duplicate.status = SExchangeOrder::kRejected;
        duplicate.text = QStringLiteral("duplicate ClOrdID");
        report(duplicate, SExchangeOrder::kRejected, request.clOrdId);
        return;
    }
    SExchangeOrder order;
    order.request = request;
    order.text = refusalOf(request);
    if (order.text.isEmpty()) {
        order.venueId = m_nextId++;
        // Kept before it works: a fill must never be about an order the store does not have, and an order the
        // store cannot keep would be forgotten by a restart, so it is refused.
        if (!keep(order))
            order.text = QStringLiteral("order store unavailable");
        if (order.text.isEmpty())
            work(order, order.text);
    }
    if (!order.text.isEmpty()) {
        order.venueId = 0;
        order.status = SExchangeOrder::kRejected;
        keep(order);
    }
    report(order, order.status, request.clOrdId);
}

void CExchangeVenue::cancel(const SFixRequest& request)
{
    const auto found = m_orders.find(keyOf(request.session, request.origClOrdId));
    const bool known = found != m_orders.end() && found->venueId != 0;
    if (!known || !found->isWorking() || !m_engine.remove(found->venueId)) {
        fixwire::SMessage reject;
        reject.type = fixwire::type::OrderCancelReject;
        reject.fields = {{tag::OrderID, known ? std::to_string(found->venueId) : std::string("NONE")},
                         {tag::ClOrdID, text(request.clOrdId)},
                         {tag::OrigClOrdID, text(request.origClOrdId)},
                         {tag::OrdStatus, std::string(1, known ? found->status : SExchangeOrder::kRejected)},
                         {tag::CxlRejResponseTo, "1"},
                         // 1: unknown order; 0: too late to cancel
                         {tag::CxlRejReason, known ? "0" : "1"},
                         {tag::Text, known ? "too late to cancel" : "unknown order"}};
        m_send(reject, request.session);
        return;
    }
    m_working.remove(found->venueId);
    SExchangeOrder order = *found;
    order.status = SExchangeOrder::kCancelled;
    keep(order);
    report(order, SExchangeOrder::kCancelled, request.clOrdId);
}

void CExchangeVenue::answerStatus(const SFixRequest& request)
{
    const auto found = m_orders.constFind(keyOf(request.session, request.clOrdId));
    report(found != m_orders.cend() ? *found : unknownOrder(request), kOrderStatus, request.clOrdId);
}

void CExchangeVenue::report(const SExchangeOrder& order, char execType, const QString& clOrdId, double lastQty,
                            double lastPrice)
{
    const SFixRequest& request = order.request;
    fixwire::SMessage report;
    report.type = fixwire::type::ExecutionReport;
    report.fields = {{tag::OrderID, order.venueId == 0 ? std::string("NONE") : std::to_string(order.venueId)},
                     {tag::ExecID, text(m_execIdPrefix + QString::number(m_nextExecId++))},
                     {tag::ExecType, std::string(1, execType)},
                     {tag::OrdStatus, std::string(1, order.status)},
                     {tag::Side, request.buy ? "1" : "2"},
                     {tag::LeavesQty, number(order.leavesQty())},
                     {tag::CumQty, number(order.cumQty)},
                     {tag::AvgPx, number(order.avgPx)},
                     {tag::ClOrdID, text(clOrdId)},
                     {tag::Symbol, text(request.symbol)},
                     {tag::OrderQty, number(request.quantity)}};
    const auto setIf = [&report](bool present, int field, const std::string& value) {
        if (present)
            report.fields[field] = value;
    };
    setIf(clOrdId != request.clOrdId, tag::OrigClOrdID, text(request.clOrdId));
    setIf(!request.exchange.isEmpty(), tag::SecurityExchange, text(request.exchange));
    setIf(!request.account.isEmpty(), tag::Account, text(request.account));
    setIf(execType == kTrade, tag::LastQty, number(lastQty));
    setIf(execType == kTrade, tag::LastPx, number(lastPrice));
    setIf(!order.text.isEmpty(), tag::Text, text(order.text));
    if (!m_send(report, request.session))
        std::printf("fo-exchange: could not send the report of %s: session %s is down\n", qPrintable(clOrdId),
                    qPrintable(request.session));
}

void CExchangeVenue::onMatched(const QList<SVenueMatch>& matches)
{
    for (const SVenueMatch& match : matches) {
        const auto found = m_orders.find(m_working.value(match.order.id));
        if (found == m_orders.end())
            continue;
        SExchangeOrder order = *found;
        const double lots = static_cast<double>(match.order.volume);
        const double cumQty = order.cumQty + lots;
        order.avgPx = cumQty > 0 ? (order.avgPx * order.cumQty + match.price * lots) / cumQty : 0;
        order.cumQty = cumQty;
        order.status = cumQty >= order.request.quantity - kTolerance ? SExchangeOrder::kFilled
                                                                    : SExchangeOrder::kPartiallyFilled;
        if (!order.isWorking())
            m_working.remove(order.venueId);
        std::printf("fo-exchange: fill %s %s %s %s %lld @ %.4f\n", qPrintable(order.request.clOrdId),
                    qPrintable(order.request.account), qPrintable(order.request.symbol),
                    order.request.buy ? "buy" : "sell", static_cast<long long>(match.order.volume), match.price);
        // The venue's record is out before the counterparty hears of the fill.
        std::fflush(stdout);
        keep(order);
        report(order, kTrade, order.request.clOrdId, lots, match.price);
    }
}

} // namespace fo
