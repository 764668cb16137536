/*
 * Carries the blotter's orders to one FIX counterparty and turns what comes back into route
 * reports for the listener. Orders live in two maps: m_orders for those sent and working, and
 * m_refused for those refused since the start. report() moves an order between them, or drops it,
 * according to what the listener holds as working once a report is stored. The engine calls
 * onMessage and onSessionEvent on its own threads; both copy what they need and queue the handling
 * to the route's thread. At each logon reconcile() asks the status of every held order, answered()
 * declares the route reconciled when all have replied, and market data is subscribed.
 */
#include "trading/CFixOrderRoute.h"

#include "fohost/records/CPriceData.h"
#include "fohost/records/TradeFunctions.h"
#include "fohost/records/TradeTypes.h"
#include "fohost/sim/CSimQuoteSource.h"
#include "fohost/sim/CSimState.h"
#include "trading/SFixExecution.h"
#include "venue/fix/FixTags.h"

#include <QDateTime>
#include <QMetaObject>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace fo {

namespace tag = fixwire::tag;

namespace {

const QString kLoggedOn = QStringLiteral("已登录");

// DBL_MAX is the no-price marker that newOrderOf uses when there is no quote; infinities and NaN
// also count as no price.
bool hasValue(double value)
{
    return value != DBL_MAX && std::isfinite(value);
}

// Fifteen significant digits in 'g' form: 3512.2 goes out as 3512.2 rather than with the trailing
// digits a full double expansion can show.
std::string number(double value)
{
    return QString::number(value, 'g', 15).toStdString();
}

QString fieldOf(const fixwire::SMessage& message, int field)
{
    const auto found = message.fields.find(field);
    return found == message.fields.end() ? QString() : QString::fromStdString(found->second);
}

// UTC with milliseconds, in the FIX UTCTimestamp layout.
std::string transactTime()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HH:mm:ss.zzz")).toStdString();
}

bool isExecutionReport(const fixwire::SMessage& message)
{
    return message.type == fixwire::type::ExecutionReport;
}

// The ClOrdID of the order a report is about: a cancel's report names the order in OrigClOrdID.
QString orderClOrdIdOf(const fixwire::SMessage& report)
{
    const QString original = fieldOf(report, tag::OrigClOrdID);
    return original.isEmpty() ? fieldOf(report, tag::ClOrdID) : original;
}

// CloseTodayTag: a tag number from the user-defined range up, or "none".
bool readCloseTodayTag(const std::string& value, int& tagNumber)
{
    // kNoCloseTodayTag is 0, which refusalOf and newOrderOf read as the counterparty having no
    // such tag.
    if (value == "none") {
        tagNumber = CFixOrderRoute::kNoCloseTodayTag;
        return true;
    }
    bool ok = false;
    tagNumber = QString::fromStdString(value).toInt(&ok);
    // A non-number fails, and so does any tag below the user-defined range. For example, "20077"
    // gives 20077 and true, while "44" gives false.
    return ok && tagNumber >= 5000;
}

} // namespace

// The cancel counter starts at the current epoch milliseconds, so cancel ClOrdIDs made after a
// restart do not repeat those of an earlier run on the same session.
CFixOrderRoute::CFixOrderRoute(sim::CSimState& state, QObject* parent)
    : QObject(parent)
    , m_sim(state)
    , m_nextCancelId(QDateTime::currentMSecsSinceEpoch())
    , m_state(QStringLiteral("已断开"))
    , m_marketData(std::make_shared<sim::CSimQuoteSource>(state))
{
}

CFixOrderRoute::~CFixOrderRoute()
{
    // Stopped before the members go: no callback reaches a half-destroyed route.
    if (m_endpoint)
        m_endpoint->stop();
}

bool CFixOrderRoute::start(const QString& configPath, QString& error)
{
    fixwire::IFixHandler& handler = *this;
    // The route is its own handler, which is why the destructor stops the endpoint before the
    // members go.
    m_endpoint = std::make_unique<fixwire::CFixEndpoint>(handler);
    std::string problem;
    // The terminal connects to its counterparty; it never listens for one, which could send it reports.
    if (!m_endpoint->configure(configPath.toStdString(), problem, "initiator")) {
        error = QString::fromStdString(problem);
        return false;
    }
    // An absent setting reads as the default tag; the text is then validated like any other.
    const std::string closeToday = m_endpoint->setting("CloseTodayTag", std::to_string(kDefaultCloseTodayTag));
    if (!readCloseTodayTag(closeToday, m_closeTodayTag)) {
        error = QStringLiteral("%1: CloseTodayTag=%2: a tag number from 5000 up, or none")
                    .arg(configPath, QString::fromStdString(closeToday));
        return false;
    }
    const std::vector<std::string> sessions = m_endpoint->sessions();
    // Every send uses the single m_session, so a settings file with zero sessions, or several, is
    // refused before anything starts.
    if (sessions.size() != 1) {
        error = QStringLiteral("%1: expected one FIX session, found %2").arg(configPath).arg(sessions.size());
        return false;
    }
    m_session = sessions.front();
    // The route is shown as reconnecting until the engine reports a logon.
    setSessionState(QStringLiteral("重连中"));
    if (!m_endpoint->start(problem)) {
        error = QString::fromStdString(problem);
        return false;
    }
    return true;
}

QString CFixOrderRoute::clOrdIdOf(const SBlotterOrder& order)
{
    // Without a placing time, the ClOrdID is the id alone ("7"). With one, it is the id, a dash
    // and yyyyMMddHHmmsszzz. orderOf reads the id back from the part before the first dash.
    if (!order.placedAt.isValid())
        return QString::number(order.id);
    return QStringLiteral("%1-%2").arg(order.id).arg(order.placedAt.toString(QStringLiteral("yyyyMMddHHmmsszzz")));
}

const SBlotterOrder* CFixOrderRoute::orderOf(const QString& clOrdId) const
{
    bool ok = false;
    // The id before the first dash selects the candidate, but the whole ClOrdID must still match.
    // Working orders are searched before refused ones. A cancel's own ClOrdID never matches, which
    // is why reports are looked up through orderClOrdIdOf.
    const qint64 id = clOrdId.section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
    for (const QHash<qint64, SBlotterOrder>* orders : {&m_orders, &m_refused}) {
        const auto found = orders->constFind(id);
        if (ok && found != orders->constEnd() && clOrdIdOf(*found) == clOrdId)
            return &found.value();
    }
    return nullptr;
}

std::string CFixOrderRoute::symbolOf(const SBlotterOrder& order) const
{
    const auto instrument = m_sim.instrument(order.code);
    // Falls back to the blotter's own code when the catalogue has no instrument for it.
    return instrument ? instrument->m_instrumentId : order.code.toStdString();
}

QString CFixOrderRoute::refusalOf(const SBlotterOrder& order) const
{
    // With a close-today tag configured, nothing is refused here.
    if (m_closeTodayTag != kNoCloseTodayTag)
        return QString();
    if (TC::isCloseToday(order.operation))
        return QStringLiteral("交易所会话未约定平今标记, 不能发送平今委托");
    if (TC::isCloseEarlier(order.operation))
        return QStringLiteral("交易所会话未约定平今标记, 不能发送平昨委托");
    return QString();
}

fixwire::SMessage CFixOrderRoute::newOrderOf(const SBlotterOrder& order) const
{
    const auto instrument = m_sim.instrument(order.code);
    fixwire::SMessage message;
    message.type = fixwire::type::NewOrderSingle;
    message.fields = {{tag::ClOrdID, clOrdIdOf(order).toStdString()},
                      {tag::Account, order.account.toStdString()},
                      {tag::Symbol, symbolOf(order)},
                      {tag::Side, TC::isBuy(order.operation) ? "1" : "2"},
                      {tag::OrderQty, std::to_string(order.volume)},
                      {tag::TransactTime, transactTime()},
                      {tag::PositionEffect, TC::isClose(order.operation) ? "C" : "O"}};
    if (instrument)
        message.fields[tag::SecurityExchange] = instrument->m_marketId;
    const bool closeToday = TC::isCloseToday(order.operation);
    // Only close orders of either kind carry the tag: Y for close-today and N for close-earlier.
    // Opens and other closes carry none.
    if (m_closeTodayTag != kNoCloseTodayTag && (closeToday || TC::isCloseEarlier(order.operation)))
        message.fields[m_closeTodayTag] = closeToday ? "Y" : "N";
    double price = order.price;
    // For any price type other than a specified one, the price comes from the current quote. With
    // no quote, it becomes DBL_MAX, meaning no price.
    if (order.priceType != qpservice::kPriceSpecified) {
        const auto quote = m_sim.quote(order.code);
        price = quote ? quote->getOriginPrice(order.priceType, order.operation) : DBL_MAX;
    }
    // A limit order whose price cannot be worked out has no Price field; sendNewOrder refuses to send it rather
    // than let it go out at any price.
    const bool market = order.priceType == qpservice::kPriceMarket || order.priceType == qpservice::kPriceFollow;
    // Market and follow go out as OrdType 1 with no Price; every other price type is a limit
    // order, type 2.
    message.fields[tag::OrdType] = market ? "1" : "2";
    if (!market && hasValue(price))
        message.fields[tag::Price] = number(price);
    return message;
}

void CFixOrderRoute::submit(const QList<SBlotterOrder>& orders)
{
    for (const SBlotterOrder& order : orders) {
        // Only working orders that are not yet held are sent, so submitting the same batch twice
        // sends each order once.
        if (!order.isWorking() || m_orders.contains(order.id))
            continue;
        // The order is held before the send, so that refuse() finds it in m_orders and report()
        // can move it to m_refused.
        m_orders.insert(order.id, order);
        std::string error;
        // A failed send refuses the order at once; submit does not send it again.
        if (!sendNewOrder(order, error))
            refuse(order.id, QStringLiteral("未能发往交易所: %1").arg(QString::fromStdString(error)));
    }
}

void CFixOrderRoute::resume(const QList<SBlotterOrder>& orders)
{
    for (const SBlotterOrder& order : orders) {
        if (order.isWorking() && !m_orders.contains(order.id))
            m_orders.insert(order.id, order);
    }
    // Otherwise the logon, still to come (or queued), asks.
    if (m_state == kLoggedOn)
        reconcile();
}

void CFixOrderRoute::reconcile()
{
    // Sorted, so the status requests go out in id order.
    QList<qint64> ids = m_orders.keys();
    std::sort(ids.begin(), ids.end());
    // Reconciled stays false until the answers arrive. m_unanswered holds only the requests that
    // were actually sent.
    setReconciled(false);
    m_unanswered.clear();
    for (qint64 id : ids) {
        if (askStatus(m_orders.value(id)))
            m_unanswered.insert(id);
    }
    // Removing id 0 changes nothing; the call settles the case where no request went out. When
    // logged on with no orders, the route is reconciled at once.
    answered(0);
}

void CFixOrderRoute::answered(qint64 id)
{
    m_unanswered.remove(id);
    // Reconciliation is declared once per round, only while logged on and only when no asked
    // status is still outstanding.
    if (m_reconciled || !m_unanswered.isEmpty() || m_state != kLoggedOn)
        return;
    setReconciled(true);
}

bool CFixOrderRoute::sendNewOrder(const SBlotterOrder& order, std::string& error)
{
    fixwire::SMessage message = newOrderOf(order);
    // A limit order for which newOrderOf found no price is refused here rather than sent.
    if (message.fields.at(tag::OrdType) == "2" && message.fields.count(tag::Price) == 0) {
        error = "无效价格";
        return false;
    }
    if (!m_endpoint) {
        error = "no FIX session";
        return false;
    }
    if (!m_endpoint->send(m_session, message, error))
        return false;
    // Keyed by the sequence number the send assigned, so that a session Reject's RefSeqNum leads
    // back to the order.
    m_orderOfSeqNum.insert(message.seqNum, order.id);
    return true;
}

bool CFixOrderRoute::askStatus(const SBlotterOrder& working)
{
    fixwire::SMessage request;
    request.type = fixwire::type::OrderStatusRequest;
    request.fields = {{tag::ClOrdID, clOrdIdOf(working).toStdString()},
                      {tag::Symbol, symbolOf(working)},
                      {tag::Side, TC::isBuy(working.operation) ? "1" : "2"}};
    std::string error;
    // When there is no endpoint or the send fails, the problem is shown and false is returned.
    // reconcile then does not wait for an answer for this order.
    if (m_endpoint && m_endpoint->send(m_session, request, error))
        return true;
    reportProblem(QStringLiteral("委托 #%1 的状态查询未能发出: %2").arg(working.id).arg(QString::fromStdString(error)));
    return false;
}

int CFixOrderRoute::cancel(const QList<qint64>& ids)
{
    int asked = 0;
    for (qint64 id : ids) {
        const auto found = m_orders.constFind(id);
        // Ids not held as working are skipped and not counted, and so is every id when there is no
        // endpoint.
        if (found == m_orders.constEnd() || !m_endpoint)
            continue;
        const QString clOrdId = clOrdIdOf(*found);
        fixwire::SMessage request;
        request.type = fixwire::type::OrderCancelRequest;
        request.fields = {{tag::OrigClOrdID, clOrdId.toStdString()},
                          {tag::ClOrdID, QStringLiteral("%1-C%2").arg(clOrdId).arg(m_nextCancelId++).toStdString()},
                          {tag::Side, TC::isBuy(found->operation) ? "1" : "2"},
                          {tag::Symbol, symbolOf(*found)},
                          {tag::TransactTime, transactTime()}};
        std::string error;
        if (m_endpoint->send(m_session, request, error))
            ++asked;
        else
            reportProblem(QStringLiteral("撤单未能发出: %1").arg(QString::fromStdString(error)));
    }
    return asked;
}

fixwire::SVerdict CFixOrderRoute::onMessage(const std::string&, const fixwire::SMessage& message)
{
    // On the FIX engine's thread: a report that contradicts itself is refused here, with the tag at fault;
    // everything else is copied and handled on the route's thread.
    fixwire::SVerdict verdict;
    QString inconsistency;
    if (isExecutionReport(message)) {
        // Only execution reports are checked here. verdict.tag receives the tag at fault, and
        // kBadValue tells the engine to refuse the message.
        inconsistency = SFixExecution::of(message).inconsistency(verdict.tag);
        if (!inconsistency.isEmpty())
            verdict.kind = fixwire::SVerdict::kBadValue;
    }
    // The message and verdict text are captured by value, so the queued call does not depend on
    // anything of the engine's once onMessage has returned.
    QMetaObject::invokeMethod(this, [this, message, inconsistency] {
        if (inconsistency.isEmpty())
            onReceived(message);
        else
            onInconsistentReport(message, inconsistency);
    }, Qt::QueuedConnection);
    return verdict;
}

void CFixOrderRoute::onReceived(const fixwire::SMessage& message)
{
    // Market data is routed first; its only output here is a reject's text, which is shown as a
    // problem.
    if (CFixMarketData::isMarketData(message.type)) {
        const QString problem = m_marketData.take(message);
        if (!problem.isEmpty())
            reportProblem(problem);
    } else if (message.type == fixwire::type::ExecutionReport)
        onExecutionReport(message);
    else if (message.type == fixwire::type::OrderCancelReject)
        onCancelReject(message);
    else if (message.type == fixwire::type::Reject)
        onSessionReject(message);
    else
        reportProblem(QStringLiteral("交易所发来未处理的消息 (MsgType %1)").arg(QString::fromStdString(message.type)));
}

void CFixOrderRoute::onSessionEvent(const std::string&, const std::string& event)
{
    // Only logon and logout change the state shown; every other event is ignored.
    const QString state = event == "logon" ? kLoggedOn
        : event == "logout"                ? QStringLiteral("重连中")
                                           : QString();
    if (state.isEmpty())
        return;
    const bool logon = event == "logon";
    // The state is set before reconcile runs, so answered() sees it as logged on and can declare
    // reconciliation.
    QMetaObject::invokeMethod(this, [this, state, logon] {
        setSessionState(state);
        if (logon) {
            reconcile();
            subscribeMarketData();
        }
    }, Qt::QueuedConnection);
}

void CFixOrderRoute::subscribeMarketData()
{
    // The venue's depth comes in repeating groups, which the engine reads only with the data dictionary.
    if (m_endpoint->setting("UseDataDictionary", "Y") != "Y") {
        if (!m_marketDataUnreadableTold)
            reportProblem(QStringLiteral("未订阅交易所行情: 会话未使用数据字典 (UseDataDictionary=N)"));
        m_marketDataUnreadableTold = true;
        return;
    }
    m_marketData.subscribe([this](fixwire::SMessage& request) {
        std::string error;
        return m_endpoint->send(m_session, request, error);
    });
}

void CFixOrderRoute::setSessionState(const QString& state)
{
    // Any change of state clears reconciled, so a logout drops it and each logon needs a fresh
    // round of answers.
    if (state == m_state)
        return;
    m_state = state;
    m_reconciled = false;
    if (m_listener)
        m_listener->statusChanged(statusText());
}

void CFixOrderRoute::setReconciled(bool reconciled)
{
    if (reconciled == m_reconciled)
        return;
    m_reconciled = reconciled;
    if (m_listener)
        m_listener->statusChanged(statusText());
}

void CFixOrderRoute::reportProblem(const QString& text)
{
    if (m_listener)
        m_listener->problemFound(text);
}

void CFixOrderRoute::onCancelReject(const fixwire::SMessage& message)
{
    // A cancel reject for an order that is no longer held is dropped without showing anything.
    const SBlotterOrder* order = orderOf(fieldOf(message, tag::OrigClOrdID));
    if (!order)
        return;
    reportProblem(QStringLiteral("撤单被拒绝 #%1: %2").arg(order->id).arg(fieldOf(message, tag::Text)));
}

void CFixOrderRoute::onSessionReject(const fixwire::SMessage& message)
{
    const QString reason = fieldOf(message, tag::Text);
    bool ok = false;
    const int refSeqNum = fieldOf(message, tag::RefSeqNum).toInt(&ok);
    // A missing or unknown RefSeqNum gives id 0, which names no order; such rejects are only
    // shown.
    const qint64 id = ok ? m_orderOfSeqNum.value(refSeqNum, 0) : 0;
    if (id == 0 || !m_orders.contains(id)) {
        reportProblem(QStringLiteral("交易所拒绝了一条消息: %1").arg(reason));
        return;
    }
    // The counterparty never took the order: it is refused, its funds go back, and it is not sent again.
    m_orderOfSeqNum.remove(refSeqNum);
    const QString tagAtFault = fieldOf(message, tag::RefTagID);
    refuse(id, QStringLiteral("交易所拒绝: %1").arg(tagAtFault.isEmpty() ? reason
                                                                         : QStringLiteral("%1 (tag %2)").arg(reason, tagAtFault)));
    // The refused order counts as answered, so reconciliation does not wait on it.
    answered(id);
}

void CFixOrderRoute::onInconsistentReport(const fixwire::SMessage& message, const QString& why)
{
    const QString clOrdId = orderClOrdIdOf(message);
    reportProblem(QStringLiteral("执行回报自相矛盾, 已拒绝: ClOrdID %1: %2").arg(clOrdId, why));
    const SBlotterOrder* order = orderOf(clOrdId);
    if (!order)
        return;
    // A status answer that contradicts itself is not asked for again: the counterparty would only repeat it.
    if (fieldOf(message, tag::ExecType) == QLatin1String("I"))
        answered(order->id);
    else
        askStatus(*order);
}

void CFixOrderRoute::onExecutionReport(const fixwire::SMessage& message)
{
    const QString clOrdId = orderClOrdIdOf(message);
    const SBlotterOrder* found = orderOf(clOrdId);
    const SFixExecution execution = SFixExecution::of(message);
    if (!found) {
        // A status answer may come for an order that settled meanwhile (its fill was reported first).
        if (!execution.isStatusAnswer())
            reportProblem(QStringLiteral("执行回报的委托未知或已了结: ClOrdID %1").arg(clOrdId));
        return;
    }
    const SBlotterOrder sent = *found;   // a copy: the report may settle the order
    onExecution(sent, execution);
    // A status asked for at the logon is answered by the status; a duplicate's refusal says the order is there.
    if (execution.isStatusAnswer() || execution.isDuplicateRefusal() || !m_orders.contains(sent.id))
        answered(sent.id);
}

void CFixOrderRoute::onExecution(const SBlotterOrder& sent, const SFixExecution& execution)
{
    // The listener's working order is the one booked against. A refused order is used only when
    // the report brings lots beyond those it has booked.
    const SBlotterOrder* booked = m_listener ? m_listener->workingOrder(sent.id) : nullptr;
    if (!booked && m_refused.contains(sent.id)) {
        // Refused, and now reported again: only lots filled after all change it.
        booked = m_listener->blotterOrder(sent.id);
        // unbookedLots is the reported cumulative fill beyond the booked one: with 3 booked and
        // CumQty 3 it is 0, and nothing changes.
        if (booked && execution.unbookedLots(*booked) <= 0)
            return;
    }
    if (!booked)
        return;
    if (execution.isDuplicateRefusal()) {
        // The counterparty has the order under this ClOrdID (a message of ours it took twice): it keeps working
        // there, and what it did with it is asked for.
        askStatus(sent);
        return;
    }
    if (execution.isStatusAnswer() && execution.isUnknownOrder()) {
        // The order never reached the counterparty (the terminal stopped between storing and sending it): it goes
        // now, as the person placed it.
        std::string error;
        // An order that fails to send here is refused, just as in submit.
        if (!sendNewOrder(sent, error))
            refuse(sent.id, QStringLiteral("未能发往交易所: %1").arg(QString::fromStdString(error)));
        return;
    }
    const QString contradiction = execution.contradiction(*booked);
    if (!contradiction.isEmpty()) {
        reportProblem(QStringLiteral("执行回报与委托 #%1 不符, 未记账: %2").arg(sent.id).arg(contradiction));
        if (!execution.isStatusAnswer())
            askStatus(sent);
        return;
    }
    SRouteReport report;
    report.id = sent.id;
    report.filledAlready = true;
    // Only the lots beyond those already booked go into the report: with 2 booked and CumQty 5,
    // that is 3 lots, at the price of those 3.
    report.lots = execution.unbookedLots(*booked);
    if (report.lots > 0)
        report.price = execution.priceOfUnbooked(*booked, report.lots);
    SBlotterOrder after = *booked;
    // The status is judged on the order with the new lots already added.
    after.filledLots += report.lots;
    report.status = execution.statusOf(after);
    report.note = execution.text;
    // A report that could not be stored is asked for again; a status answer that could not be stored waits for
    // the next logon, so that a database that keeps failing does not keep the counterparty busy.
    if (!this->report(report) && !execution.isStatusAnswer())
        askStatus(sent);
}

void CFixOrderRoute::refuse(qint64 id, const QString& note)
{
    SRouteReport refused;
    refused.id = id;
    // A refusal carries no lots, only the rejected status and its reason.
    refused.status = SBlotterOrder::kRejected;
    refused.note = note;
    report(refused);
}

bool CFixOrderRoute::report(const SRouteReport& report)
{
    // The maps stay unchanged when there is no listener or the listener could not store the
    // report.
    if (!m_listener || !m_listener->executed({report}))
        return false;   // not stored: the order stays as it is on disk
    const bool working = m_listener->workingOrder(report.id) != nullptr;
    // A refused order the listener again holds as working, because lots came in after all, moves
    // back to m_orders.
    if (working && m_refused.contains(report.id))
        m_orders.insert(report.id, m_refused.take(report.id));
    if (working)
        return true;
    // A settled order leaves whichever map holds it; only a rejection keeps it, in m_refused, so
    // that later fills can still be booked.
    const SBlotterOrder sent = m_orders.contains(report.id) ? m_orders.take(report.id) : m_refused.take(report.id);
    if (report.status == SBlotterOrder::kRejected)
        m_refused.insert(report.id, sent);
    return true;
}

} // namespace fo
