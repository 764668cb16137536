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

bool hasValue(double value)
{
    return value != DBL_MAX && std::isfinite(value);
}

std::string number(double value)
{
    return QString::number(value, 'g', 15).toStdString();
}

QString fieldOf(const fixwire::SMessage& message, int field)
{
    const auto found = message.fields.find(field);
    return found == message.fields.end() ? QString() : QString::fromStdString(found->second);
}

std::string transactTime()
{
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HH:mm:ss.zzz")).toStdString();
}

} // namespace

CFixOrderRoute::CFixOrderRoute(sim::CSimState& state, QObject* parent)
    : QObject(parent)
    , m_sim(state)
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
    m_endpoint = std::make_unique<fixwire::CFixEndpoint>(handler);
    std::string problem;
    if (!m_endpoint->configure(configPath.toStdString(), problem)) {
        error = QString::fromStdString(problem);
        return false;
    }
    const std::vector<std::string> sessions = m_endpoint->sessions();
    if (sessions.size() != 1) {
        error = QStringLiteral("%1: expected one FIX session, found %2").arg(configPath).arg(sessions.size());
        return false;
    }
    m_session = sessions.front();
    setSessionState(QStringLiteral("重连中"));
    if (!m_endpoint->start(problem)) {
        error = QString::fromStdString(problem);
        return false;
    }
    return true;
}

fixwire::SMessage CFixOrderRoute::newOrderOf(const SBlotterOrder& order) const
{
    const auto instrument = m_sim.instrument(order.code);
    fixwire::SMessage message;
    message.type = fixwire::type::NewOrderSingle;
    message.fields = {{tag::ClOrdID, std::to_string(order.id)},
                      {tag::Account, order.account.toStdString()},
                      {tag::Symbol, instrument ? instrument->m_instrumentId : order.code.toStdString()},
                      {tag::Side, TC::isBuy(order.operation) ? "1" : "2"},
                      {tag::OrderQty, std::to_string(order.volume)},
                      {tag::TransactTime, transactTime()},
                      {tag::PositionEffect, TC::isClose(order.operation) ? "C" : "O"}};
    if (instrument)
        message.fields[tag::SecurityExchange] = instrument->m_marketId;
    if (TC::isCloseToday(order.operation) || TC::isCloseEarlier(order.operation))
        message.fields[kCloseTodayTag] = TC::isCloseToday(order.operation) ? "Y" : "N";
    double price = order.price;
    if (order.priceType != qpservice::kPriceSpecified) {
        const auto quote = m_sim.quote(order.code);
        price = quote ? quote->getOriginPrice(order.priceType, order.operation) : DBL_MAX;
    }
    // A limit order whose price cannot be worked out has no Price field; sendNewOrder refuses to send it rather
    // than let it go out at any price.
    const bool market = order.priceType == qpservice::kPriceMarket || order.priceType == qpservice::kPriceFollow;
    message.fields[tag::OrdType] = market ? "1" : "2";
    if (!market && hasValue(price))
        message.fields[tag::Price] = number(price);
    return message;
}

void CFixOrderRoute::submit(const QList<SBlotterOrder>& orders)
{
    for (const SBlotterOrder& order : orders) {
        if (!order.isWorking() || m_orders.contains(order.id))
            continue;
        m_orders.insert(order.id, order);
        std::string error;
        if (!sendNewOrder(order, false, error)) {
            SRouteReport refused;
            refused.id = order.id;
            refused.status = SBlotterOrder::kRejected;
            refused.note = QStringLiteral("未能发往交易所: %1").arg(QString::fromStdString(error));
            report(refused);
        }
    }
}

void CFixOrderRoute::resume(const QList<SBlotterOrder>& orders)
{
    for (const SBlotterOrder& order : orders) {
        if (order.isWorking() && !m_orders.contains(order.id))
            m_orders.insert(order.id, order);
    }
    // Otherwise the logon, still to come (or queued), sends them.
    if (m_state == QStringLiteral("已登录"))
        reconcile();
}

void CFixOrderRoute::reconcile()
{
    QList<qint64> ids = m_orders.keys();
    std::sort(ids.begin(), ids.end());
    setReconciled(false);
    m_unanswered.clear();
    for (qint64 id : ids) {
        std::string error;
        if (sendNewOrder(m_orders.value(id), true, error))
            m_unanswered.insert(id);
        else
            reportProblem(
                QStringLiteral("委托 #%1 未能向交易所核对: %2").arg(id).arg(QString::fromStdString(error)));
    }
    answered(0);
}

void CFixOrderRoute::answered(qint64 id)
{
    m_unanswered.remove(id);
    if (m_reconciled || !m_unanswered.isEmpty() || m_state != QStringLiteral("已登录"))
        return;
    setReconciled(true);
}

bool CFixOrderRoute::sendNewOrder(const SBlotterOrder& order, bool possResend, std::string& error)
{
    fixwire::SMessage message = newOrderOf(order);
    if (possResend)
        message.fields[tag::PossResend] = "Y";
    if (message.fields.at(tag::OrdType) == "2" && message.fields.count(tag::Price) == 0) {
        error = "无效价格";
        return false;
    }
    if (!m_endpoint) {
        error = "no FIX session";
        return false;
    }
    return m_endpoint->send(m_session, message, error);
}

void CFixOrderRoute::askStatus(const SBlotterOrder& working)
{
    const fixwire::SMessage order = newOrderOf(working);
    fixwire::SMessage request;
    request.type = fixwire::type::OrderStatusRequest;
    request.fields = {{tag::ClOrdID, order.fields.at(tag::ClOrdID)},
                      {tag::Symbol, order.fields.at(tag::Symbol)},
                      {tag::Side, order.fields.at(tag::Side)}};
    std::string error;
    if (!m_endpoint || !m_endpoint->send(m_session, request, error))
        reportProblem(
            QStringLiteral("委托 #%1 的状态查询未能发出: %2").arg(working.id).arg(QString::fromStdString(error)));
}

int CFixOrderRoute::cancel(const QList<qint64>& ids)
{
    int asked = 0;
    for (qint64 id : ids) {
        const auto found = m_orders.constFind(id);
        if (found == m_orders.constEnd() || !m_endpoint)
            continue;
        fixwire::SMessage request;
        request.type = fixwire::type::OrderCancelRequest;
        request.fields = {{tag::OrigClOrdID, std::to_string(id)},
                          {tag::ClOrdID, QStringLiteral("%1-C%2").arg(id).arg(m_nextCancelId++).toStdString()},
                          {tag::Side, TC::isBuy(found->operation) ? "1" : "2"},
                          {tag::Symbol, newOrderOf(*found).fields.at(tag::Symbol)},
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
    // On the FIX engine's thread: the report is copied and handled on the route's thread.
    QMetaObject::invokeMethod(this, [this, message] { onReport(message); }, Qt::QueuedConnection);
    return fixwire::SVerdict();
}

void CFixOrderRoute::onSessionEvent(const std::string&, const std::string& event)
{
    const QString state = event == "logon" ? QStringLiteral("已登录")
        : event == "logout"                ? QStringLiteral("重连中")
                                           : QString();
    if (state.isEmpty())
        return;
    const bool logon = event == "logon";
    QMetaObject::invokeMethod(this, [this, state, logon] {
        setSessionState(state);
        if (logon) {
            reconcile();
            m_marketData.subscribe([this](fixwire::SMessage& request) {
                std::string error;
                return m_endpoint->send(m_session, request, error);
            });
        }
    }, Qt::QueuedConnection);
}

void CFixOrderRoute::setSessionState(const QString& state)
{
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

void CFixOrderRoute::onReport(const fixwire::SMessage& report)
{
    if (CFixMarketData::isMarketData(report.type)) {
        const QString problem = m_marketData.take(report);
        if (!problem.isEmpty())
            reportProblem(problem);
        return;
    }
    const QString type = QString::fromStdString(report.type);
    const bool cancelReject = type == QLatin1String(fixwire::type::OrderCancelReject);
    if (type != QLatin1String(fixwire::type::ExecutionReport) && !cancelReject) {
        reportProblem(QStringLiteral("交易所拒绝了一条消息: %1").arg(fieldOf(report, tag::Text)));
        return;
    }
    const QString clOrdId = fieldOf(report, cancelReject || !fieldOf(report, tag::OrigClOrdID).isEmpty()
                                                ? tag::OrigClOrdID
                                                : tag::ClOrdID);
    bool ok = false;
    const qint64 id = clOrdId.toLongLong(&ok);
    const auto found = m_orders.constFind(id);
    if (!ok || found == m_orders.constEnd()) {
        // A status answer may come for an order that settled meanwhile (its fill was resent first).
        if (!cancelReject && fieldOf(report, tag::ExecType) != QLatin1String("I"))
            reportProblem(QStringLiteral("执行回报的委托未知或已了结: ClOrdID %1").arg(clOrdId));
        return;
    }
    if (cancelReject) {
        reportProblem(QStringLiteral("撤单被拒绝 #%1: %2").arg(id).arg(fieldOf(report, tag::Text)));
        return;
    }
    const SBlotterOrder sent = *found;   // a copy: the report may settle the order
    onExecution(sent, report);
    // An order sent again is answered by its status or its refusal as a duplicate. One the counterparty never had
    // and takes now is answered once it has settled: until then the blotter does not show where it ends.
    const QString execType = fieldOf(report, tag::ExecType);
    if (execType == QLatin1String("I") || execType == QLatin1String("8") || !m_orders.contains(id))
        answered(id);
}

void CFixOrderRoute::onExecution(const SBlotterOrder& sent, const fixwire::SMessage& message)
{
    const SFixExecution execution = SFixExecution::of(message);
    // An order sent again that the counterparty had already keeps working there. The lots beyond those booked are
    // reported, with the status the order has once they are booked.
    const SBlotterOrder* booked = m_listener ? m_listener->workingOrder(sent.id) : nullptr;
    if (execution.isDuplicateRefusal() || !booked)
        return;
    SRouteReport report;
    report.id = sent.id;
    report.filledAlready = true;
    report.lots = execution.unbookedLots(*booked);
    if (report.lots > 0)
        report.price = execution.priceOfUnbooked(*booked, report.lots);
    SBlotterOrder after = *booked;
    after.filledLots += report.lots;
    report.status = execution.statusOf(after);
    report.note = execution.text;
    // A report that could not be stored is asked for again; a status answer that could not be stored waits for
    // the next logon, so that a database that keeps failing does not keep the counterparty busy.
    if (!this->report(report) && !execution.isStatusAnswer())
        askStatus(sent);
}

bool CFixOrderRoute::report(const SRouteReport& report)
{
    if (!m_listener || !m_listener->executed({report}))
        return false;   // not stored: the order stays as it is on disk
    if (!m_listener->workingOrder(report.id))
        m_orders.remove(report.id);
    return true;
}

} // namespace fo
