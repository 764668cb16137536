/*
 * Runs each FIX request on the venue's thread against two maps. m_orders holds every order taken
 * or refused, by session and ClOrdID; m_working holds the venue ids the matching engine still has.
 * New orders are checked by refusalOf, put to the engine by work and reported, and the engine's
 * matched signal brings fills back to onMatched. Every report goes through the recorder:
 * keepAndSend when the order changes, so the report waits for its record, and sendInTurn when
 * nothing changes, so the report still leaves behind everything queued before it.
 */
#include "apps/fo-exchange/CExchangeVenue.h"

#include "apps/fo-exchange/CExchangeRecorder.h"
#include "fohost/records/CPriceData.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/utils/NumericClamp.h"
#include "fohost/utils/StockKey.h"

#include "venue/FixDecimal.h"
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
// Slack for comparisons of doubles: a limit may pass a band edge by this much, and an order counts
// as filled once CumQty is within it of OrderQty.
constexpr double kTolerance = 0.00001;

// ExecType (150) values besides those equal to the OrdStatus they report.
constexpr char kTrade = 'F';
constexpr char kOrderStatus = 'I';

// OrdRejReason (103) and its values.
constexpr int kOrdRejReason = 103;
constexpr int kUnknownSymbol = 1;
constexpr int kUnknownOrder = 5;
constexpr int kDuplicateOrder = 6;
constexpr int kIncorrectQuantity = 13;
constexpr int kOtherReason = 99;

const QString kStoreUnavailable = QStringLiteral("order store unavailable");

// The same key form as the store and the recorder use, so one ClOrdID on two sessions gives two
// orders.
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

// The answer about a ClOrdID the exchange never took.
SExchangeOrder unknownOrder(const SFixRequest& request)
{
    // Never stored; only its report goes out, rejected, with OrderQty 0 and OrdRejReason 5.
    SExchangeOrder unknown;
    unknown.request = request;
    unknown.request.quantity = 0;
    unknown.status = SExchangeOrder::kRejected;
    unknown.text = QStringLiteral("unknown order");
    unknown.rejectReason = kUnknownOrder;
    return unknown;
}

} // namespace

// m_market is declared before m_engine, so it copies `market` before the engine's initializer
// moves it away. Reordering those members would leave m_market null.
CExchangeVenue::CExchangeVenue(std::shared_ptr<IQuoteSource> market, Sender send, CExchangeRecorder& recorder,
                               QObject* parent)
    : QObject(parent)
    , m_market(market)
    , m_send(std::move(send))
    , m_recorder(recorder)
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
    QList<SFixRequest> unanswered;
    for (const SExchangeOrder& order : orders) {
        // A received order never answered stays out of m_orders, so newOrder below takes it as new
        // rather than refusing it as a duplicate.
        if (order.status == SExchangeOrder::kPendingNew) {
            unanswered.append(order.request);
            continue;
        }
        m_orders.insert(keyOf(order), order);
        // Ids handed out later stay above every kept id, including those of orders that no longer
        // work.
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
    std::printf("fo-exchange: %d orders taken back from the store, %d working, %d received and not answered yet\n",
                static_cast<int>(orders.size()), working, static_cast<int>(unanswered.size()));
    std::fflush(stdout);
    // Taken only after the loop, so m_nextId is already past every kept id when these orders get
    // theirs.
    for (const SFixRequest& request : unanswered)
        newOrder(request);
}

void CExchangeVenue::handle(const SFixRequest& request)
{
    switch (request.kind) {
    case SFixRequest::kNewOrder: newOrder(request); break;
    case SFixRequest::kCancel: cancel(request); break;
    case SFixRequest::kStatus: answerStatus(request); break;
    }
}

void CExchangeVenue::stopTrading()
{
    // A second failure changes nothing. The orders stay in m_orders with their working status;
    // only the matching and m_working forget them.
    if (!m_trading)
        return;
    m_trading = false;
    for (const qint64 id : m_working.keys())
        m_engine.remove(id);
    std::printf("fo-exchange: trading stopped: %d working orders no longer match, new orders and cancels are "
                "refused (%s)\n",
                static_cast<int>(m_working.size()), qPrintable(kStoreUnavailable));
    std::fflush(stdout);
    m_working.clear();
}

boost::shared_ptr<qpservice::CInstrumentDetail> CExchangeVenue::instrumentOf(const SFixRequest& request) const
{
    // With an exchange, the key is built from both by ybStockKey; without one, the symbol is
    // looked up as it stands.
    return m_market->instrument(request.exchange.isEmpty()
                                    ? request.symbol
                                    : QString::fromStdString(utils::ybStockKey(text(request.exchange), text(request.symbol))));
}

QString CExchangeVenue::refusalOf(const SFixRequest& request, int& rejectReason) const
{
    const auto instrument = instrumentOf(request);
    // rejectReason is set before each check, so a return carries the reason of the check that
    // failed, and 0 only when every check passes.
    rejectReason = kUnknownSymbol;
    if (!instrument)
        return QStringLiteral("unknown instrument");
    rejectReason = kIncorrectQuantity;
    // The request must be marked wholeLots, and the quantity must be a whole number from 1 to 1e9:
    // 2.5 fails the floor test and comes back as bad quantity with 13.
    if (!request.wholeLots || !std::isfinite(request.quantity) || request.quantity < 1
        || std::floor(request.quantity) != request.quantity || request.quantity > 1e9)
        return QStringLiteral("bad quantity");
    rejectReason = kOtherReason;
    if (!request.market) {
        const auto quote = m_market->quote(QString::fromStdString(instrument->m_stockCode));
        if (!std::isfinite(request.price) || request.price <= 0)
            return QStringLiteral("outside the price band");
        // The band applies only when there is a quote with both limits set. With an upper limit of
        // 10.00, a buy at 10.50 is refused and one at 10.000005 passes within kTolerance.
        if (quote && !utils::isNoValue(quote->m_upperLimit) && !utils::isNoValue(quote->m_lowerLimit)
            && (request.price > quote->m_upperLimit + kTolerance || request.price < quote->m_lowerLimit - kTolerance))
            return QStringLiteral("outside the price band");
    }
    rejectReason = 0;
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
    // A restored order that was partly filled works only what is left of it.
    venueOrder.volume = utils::clampToInt64(order.leavesQty());
    if (!m_engine.add(venueOrder, reason))
        return false;
    // Registered only once the engine has taken the order, so m_working never names an order the
    // engine refused.
    m_working.insert(order.venueId, keyOf(order));
    return true;
}

void CExchangeVenue::keepAndSend(const SExchangeOrder& order, const fixwire::SMessage& message,
                                 const QByteArray& fillLine)
{
    // Updated before the write, so the next request on this thread sees the new state even while
    // its record is still queued.
    m_orders.insert(keyOf(order), order);
    const bool refusal = order.status == SExchangeOrder::kRejected;
    // The lambda runs on the recorder's thread: it works on copies of the sender, message and
    // session and never touches this.
    const Sender send = m_send;
    const QString session = order.request.session;
    // A refusal reported without its record is harmless (nothing works); anything else only once it is kept.
    m_recorder.keep(order, fillLine, [send, message, session, refusal](bool kept) {
        fixwire::SMessage out = message;
        if ((kept || refusal) && !send(out, session))
            std::printf("fo-exchange: could not send a report: session %s is down\n", qPrintable(session));
    });
}

void CExchangeVenue::sendInTurn(const fixwire::SMessage& message, const QString& session, bool refusal)
{
    const Sender send = m_send;
    m_recorder.after([send, message, session, refusal](bool storeWorks) {
        fixwire::SMessage out = message;
        // Once the store has failed, only refusals go out; anything else is dropped and logged.
        if (!storeWorks && !refusal)
            std::printf("fo-exchange: a %s message on %s is not sent: the order store failed\n", out.type.c_str(),
                        qPrintable(session));
        else if (!send(out, session))
            std::printf("fo-exchange: could not send a report: session %s is down\n", qPrintable(session));
    });
}

void CExchangeVenue::newOrder(const SFixRequest& request)
{
    const auto known = m_orders.constFind(keyOf(request.session, request.clOrdId));
    if (known != m_orders.cend()) {
        // Nothing changes here, so the status report only queues behind what is already waiting,
        // through sendInTurn.
        if (request.possResend) {
            sendInTurn(report(*known, kOrderStatus, known->request.clOrdId), request.session, false);
            return;
        }
        // The refusal is about the message, not the order taken first: it names no order of the venue.
        SExchangeOrder duplicate;
        duplicate.request = request;
        duplicate.status = SExchangeOrder::kRejected;
        duplicate.text = QStringLiteral("duplicate ClOrdID");
        duplicate.rejectReason = kDuplicateOrder;
        sendInTurn(report(duplicate, SExchangeOrder::kRejected, request.clOrdId), request.session, true);
        return;
    }
    SExchangeOrder order;
    order.request = request;
    order.rejectReason = kOtherReason;
    // Once trading has stopped, no check runs: the text is kStoreUnavailable and the reason stays
    // 99.
    order.text = m_trading ? refusalOf(request, order.rejectReason) : kStoreUnavailable;
    if (order.text.isEmpty()) {
        // The id is taken before work and not given back when the matching refuses, so venue ids
        // may skip.
        order.venueId = m_nextId++;
        // A fill comes after the matching's next turn, so its record and report queue behind this one.
        if (work(order, order.text)) {
            keepAndSend(order, report(order, order.status, request.clOrdId));
            return;
        }
        // The matching refused the order: its reason is in text, and its OrdRejReason is 99.
        order.rejectReason = kOtherReason;
    }
    // A refused order names no venue order: its reports say OrderID NONE, and a cancel of it finds
    // it unknown.
    order.venueId = 0;
    order.status = SExchangeOrder::kRejected;
    keepAndSend(order, report(order, order.status, request.clOrdId));
}

void CExchangeVenue::cancel(const SFixRequest& request)
{
    const auto found = m_orders.find(keyOf(request.session, request.origClOrdId));
    // An order refused on arrival is in m_orders with venue id 0, so it counts as unknown here.
    const bool known = found != m_orders.end() && found->venueId != 0;
    // A false remove means the engine no longer has the order, which is answered as too late to
    // cancel.
    if (!m_trading || !known || !found->isWorking() || !m_engine.remove(found->venueId)) {
        const char* reason = !m_trading ? "order store unavailable" : known ? "too late to cancel" : "unknown order";
        fixwire::SMessage reject;
        reject.type = fixwire::type::OrderCancelReject;
        reject.fields = {{tag::OrderID, known ? std::to_string(found->venueId) : std::string("NONE")},
                         {tag::ClOrdID, text(request.clOrdId)},
                         {tag::OrigClOrdID, text(request.origClOrdId)},
                         {tag::OrdStatus, std::string(1, known ? found->status : SExchangeOrder::kRejected)},
                         {tag::CxlRejResponseTo, "1"},
                         // 1: unknown order; 0: too late to cancel; 99: other
                         {tag::CxlRejReason, !m_trading ? "99" : known ? "0" : "1"},
                         {tag::Text, reason}};
        sendInTurn(reject, request.session, true);
        return;
    }
    // Removed from m_working before the report is queued, so a match still in flight for this
    // order finds nothing in onMatched.
    m_working.remove(found->venueId);
    SExchangeOrder order = *found;
    order.status = SExchangeOrder::kCancelled;
    keepAndSend(order, report(order, SExchangeOrder::kCancelled, request.clOrdId));
}

void CExchangeVenue::answerStatus(const SFixRequest& request)
{
    const auto found = m_orders.constFind(keyOf(request.session, request.clOrdId));
    sendInTurn(report(found != m_orders.cend() ? *found : unknownOrder(request), kOrderStatus, request.clOrdId),
               request.session, false);
}

fixwire::SMessage CExchangeVenue::report(const SExchangeOrder& order, char execType, const QString& clOrdId,
                                         double lastQty, double lastPrice)
{
    const SFixRequest& request = order.request;
    fixwire::SMessage report;
    report.type = fixwire::type::ExecutionReport;
    report.fields = {{tag::OrderID, order.venueId == 0 ? std::string("NONE") : std::to_string(order.venueId)},
                     {tag::ExecID, text(m_execIdPrefix + QString::number(m_nextExecId++))},
                     {tag::ExecType, std::string(1, execType)},
                     {tag::OrdStatus, std::string(1, order.status)},
                     {tag::Side, request.buy ? "1" : "2"},
                     {tag::LeavesQty, fixDecimal(order.leavesQty())},
                     {tag::CumQty, fixDecimal(order.cumQty)},
                     {tag::AvgPx, fixDecimal(order.avgPx)},
                     {tag::ClOrdID, text(clOrdId)},
                     {tag::Symbol, text(request.symbol)},
                     {tag::OrderQty, fixDecimal(request.quantity)}};
    const auto setIf = [&report](bool present, int field, const std::string& value) {
        if (present)
            report.fields[field] = value;
    };
    setIf(clOrdId != request.clOrdId, tag::OrigClOrdID, text(request.clOrdId));
    setIf(!request.exchange.isEmpty(), tag::SecurityExchange, text(request.exchange));
    setIf(!request.account.isEmpty(), tag::Account, text(request.account));
    setIf(execType == kTrade, tag::LastQty, fixDecimal(lastQty));
    setIf(execType == kTrade, tag::LastPx, fixDecimal(lastPrice));
    setIf(!order.text.isEmpty(), tag::Text, text(order.text));
    // A record of an earlier version has no reason kept with its refusal.
    setIf(order.status == SExchangeOrder::kRejected, kOrdRejReason,
          std::to_string(order.rejectReason > 0 ? order.rejectReason : kOtherReason));
    return report;
}

void CExchangeVenue::onMatched(const QList<SVenueMatch>& matches)
{
    for (const SVenueMatch& match : matches) {
        // An id no longer working gives an empty key that m_orders does not hold, so a match for
        // an order cancelled or stopped since is skipped.
        const auto found = m_orders.find(m_working.value(match.order.id));
        if (found == m_orders.end())
            continue;
        SExchangeOrder order = *found;
        const double lots = static_cast<double>(match.order.volume);
        const double cumQty = order.cumQty + lots;
        // AvgPx is the mean over the parts, weighted by lots: 100 at 10 then 50 at 13 gives (1000
        // + 650) / 150 = 11.
        order.avgPx = cumQty > 0 ? (order.avgPx * order.cumQty + match.price * lots) / cumQty : 0;
        order.cumQty = cumQty;
        order.status = cumQty >= order.request.quantity - kTolerance ? SExchangeOrder::kFilled
                                                                    : SExchangeOrder::kPartiallyFilled;
        // A filled order leaves m_working, so a later cancel finds it no longer working.
        if (!order.isWorking())
            m_working.remove(order.venueId);
        // The venue's record of the fill: written with the order's new state, before the report.
        const QByteArray fillLine = QStringLiteral("%1 %2 %3 %4 %5 @ %6")
                                        .arg(order.request.clOrdId, order.request.account, order.request.symbol,
                                             QLatin1String(order.request.buy ? "buy" : "sell"))
                                        .arg(match.order.volume)
                                        .arg(match.price, 0, 'f', 4)
                                        .toUtf8();
        keepAndSend(order, report(order, kTrade, order.request.clOrdId, lots, match.price), fillLine);
    }
}

} // namespace fo
