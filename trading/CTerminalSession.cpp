/*
 * Joins the simulated terminal to the trade client's order handling. It owns the terminal, quote
 * simulator, settlement and guard, and keeps the blotter list `m_orders` with an id index. A batch
 * first passes `acceptBatch`, called through the state's accept hook, which numbers it, checks
 * route refusals and the guard, and writes it to the journal. After the terminal signals
 * acceptance, `onBatchAccepted` adds the batch to the blotter and submits it. Route reports return
 * through `executed`, which settles them, then updates the blotter and account data. `openJournal`
 * restores saved orders, books and the next id before resuming the route.
 */
#include "trading/CTerminalSession.h"

#include "venue/CQuoteSimulator.h"
#include "fohost/records/CCodeOrderParam.h"
#include "fohost/services/CAccountData.h"
#include "fohost/sim/CFixtureLoader.h"
#include "fohost/sim/CSimQuoteSource.h"
#include "fohost/sim/CSimState.h"
#include "fohost/sim/CSimTerminal.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <boost/make_shared.hpp>
#include <algorithm>
#include <cfloat>
#include <limits>

namespace fo {

CTerminalSession::CTerminalSession(quint32 quoteSeed, QObject* parent)
    : QObject(parent)
    , m_terminal(std::make_unique<sim::CSimTerminal>())
    , m_quotes(std::make_unique<CQuoteSimulator>(std::make_shared<sim::CSimQuoteSource>(m_terminal->state()), quoteSeed))
    , m_settlement(m_terminal->state())
    , m_guard(m_terminal->state(), m_settlement.book())
{
    // Registering these types lets signals carry them over queued connections.
    qRegisterMetaType<fo::SBlotterOrder>("fo::SBlotterOrder");
    qRegisterMetaType<QList<fo::SBlotterOrder>>("QList<fo::SBlotterOrder>");
    sim::CSimTerminal::setCurrent(m_terminal.get());
    // The state asks `acceptBatch` whether to take each batch; false refuses it.
    state().setAcceptHook([this](const QString& kind, const QVariantMap& fields) { return acceptBatch(kind, fields); });
    connect(m_terminal.get(), &sim::CSimTerminal::batchAccepted, this, &CTerminalSession::onBatchAccepted);
    m_settlement.setRecorder([this](const QList<SBlotterOrder>& outcomes, const QMap<QString, SAccountBook>& books,
                                    QString& error) {
        // With no journal open, recording always succeeds and outcomes apply in memory only.
        return !m_store.isOpen() || m_store.recordOutcomes(outcomes, books, error);
    });
}

CTerminalSession::~CTerminalSession()
{
    // The hook is cleared first so the state no longer calls into this object while its members
    // are released.
    state().setAcceptHook(nullptr);
    m_route.reset();
    m_quotes.reset();
}

sim::CSimState& CTerminalSession::state() const
{
    return m_terminal->state();
}

bool CTerminalSession::load(const QString& fixturePath, const QString& userId, QString& error)
{
    if (!loadFixture(fixturePath, error)) {
        error = QStringLiteral("cannot load the fixture %1: %2").arg(fixturePath, error);
        return false;
    }
    // An empty `userId` leaves the fixture's current user. An unknown one fails with the ids the
    // fixture has.
    if (!userId.isEmpty() && !state().setCurrentUser(userId.toStdString())) {
        QStringList known;
        for (const std::string& id : state().userIds())
            known << QString::fromStdString(id);
        error = QStringLiteral("unknown user \"%1\"; the fixture has %2").arg(userId, known.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

bool CTerminalSession::loadFixture(const QString& path, QString& error)
{
    QByteArray json;
    QString reason;
    if (!sim::CFixtureLoader::readRegularFile(path, json, reason)) {
        error = QStringLiteral("%1: cannot open: %2").arg(path, reason);
        return false;
    }
    // A document that is not a JSON object gives an empty object here and goes to `loadJson`,
    // which reports the error.
    QJsonObject document = QJsonDocument::fromJson(json).object();
    const QString kLimits = QStringLiteral("riskLimits");
    if (!document.contains(kLimits))
        return sim::CFixtureLoader::loadJson(json, state(), error);
    // The guard's limits are the terminal's own; the rest of the fixture is the simulated terminal's.
    SRiskLimits limits = m_guard.limits();
    // `take` removes the limits, so the loader sees the fixture without them.
    if (!SRiskLimits::read(document.take(kLimits), limits, error))
        return false;
    if (!sim::CFixtureLoader::loadDocument(QJsonDocument(document), state(), error))
        return false;
    m_guard.setLimits(limits);
    return true;
}

void CTerminalSession::setRoute(std::unique_ptr<IOrderRoute> route)
{
    m_route = std::move(route);
    if (m_route)
        m_route->setListener(this);
    // The status is emitted even when the route is cleared.
    emit routeStatusChanged(routeStatus());
}

CBlotterStore::EOpenResult CTerminalSession::openJournal(const QString& path, QString& error)
{
    const CBlotterStore::EOpenResult opened = m_store.open(path, error);
    if (opened != CBlotterStore::kOpened)
        return opened;
    // A refused journal is closed so it is not left open after a failed check.
    const auto refuse = [&](const QString& text) {
        error = text;
        m_store.close();
        return CBlotterStore::kRefused;
    };
    QList<SBlotterOrder> saved = m_store.loadOrders(error);
    if (!error.isEmpty())
        return refuse(QStringLiteral("cannot read %1: %2").arg(m_store.path(), error));
    // Order ids are positive and leave room for the next one; checked before anything is restored.
    qint64 nextId = 1;
    for (const SBlotterOrder& order : saved) {
        // The maximum id is refused because `nextId` would overflow at `id + 1`. For example,
        // saved ids 3, 7 and 5 give a next id of 8.
        if (order.id <= 0 || order.id == std::numeric_limits<qint64>::max())
            return refuse(QStringLiteral("cannot open %1: it holds the order id %2, out of the range of order ids")
                              .arg(m_store.path())
                              .arg(order.id));
        nextId = std::max(nextId, order.id + 1);
    }
    QMap<QString, SAccountBook> books;
    if (!m_store.loadBooks(books, error))
        return refuse(QStringLiteral("cannot read %1: %2").arg(m_store.path(), error));
    // Books are restored before tracking so reservations are taken against the saved books.
    m_settlement.restore(books);
    m_nextOrderId = nextId;
    m_orders.clear();
    m_indexOfId.clear();
    appendOrders(saved);
    restoreCommandProgress(saved);
    // The route asks its counterparty about the working orders (fills made meanwhile included) or sends them.
    m_settlement.track(saved);
    if (m_route)
        m_route->resume(saved);
    return CBlotterStore::kOpened;
}

void CTerminalSession::restoreCommandProgress(const QList<SBlotterOrder>& orders)
{
    // Ordered volume is rebuilt per command key from each saved order's full volume, whatever its
    // status. Orders without a key, or with an unknown account or instrument, are skipped.
    for (const SBlotterOrder& order : orders) {
        const auto account = state().account(order.account.toStdString());
        const auto instrument = state().instrument(order.code);
        if (order.commandKey.isEmpty() || !account || !instrument)
            continue;
        qpservice::CCodeOrderParam record;
        record.m_account = boost::make_shared<qpservice::CAccountInfo>(account->toInfo());
        record.m_stockInfo.m_market = instrument->m_marketId;
        record.m_stockInfo.m_code = instrument->m_stockCode;
        record.m_operationType = order.operation;
        record.m_volume = order.volume;
        state().raiseOrderedVolume(order.commandKey.toStdString(), {record});
    }
}

bool CTerminalSession::acceptBatch(const QString& kind, const QVariantMap& fields)
{
    // A `placeTasks` batch carries its own command key; other kinds use the state's worked key.
    const QString commandKey = kind == QLatin1String("placeTasks")
        ? fields.value(QStringLiteral("commandKey")).toString()
        : QString::fromStdString(state().workedCommandKey());
    const qint64 records = fields.value(QStringLiteral("records")).toList().size();
    // The ids run from `m_nextOrderId` for `records` orders, so this refuses any batch whose ids
    // would pass the `qint64` range.
    if (records > std::numeric_limits<qint64>::max() - m_nextOrderId)
        return refuseBatch(QStringLiteral("委托编号已用尽"));
    const QList<SBlotterOrder> orders = SBlotterOrder::fromBatch(kind, fields, commandKey,
                                                                 QDateTime::currentDateTime(), m_nextOrderId, state());
    // The route, the guard and then the journal are checked in that order. A refused batch writes
    // nothing and uses no ids.
    const QString unroutable = routeRefusalOf(orders);
    if (!unroutable.isEmpty())
        return refuseBatch(unroutable);
    // A batch that passes is remembered by the guard for its duplicate check, so the guard is
    // consulted only after the route accepts.
    const QString breach = m_guard.check(orders);
    if (!breach.isEmpty()) {
        ++m_guardRefusals;
        emit batchRefusedByGuard(breach);
        return refuseBatch(breach);
    }
    QString error;
    if (m_store.isOpen() && !m_store.insertOrders(orders, error)) {
        emit problem(QStringLiteral("批次未能写入 %1, 已拒绝: %2").arg(m_store.path(), error));
        return refuseBatch(QStringLiteral("委托未能写入流水库 (%1)").arg(error));
    }
    // Ids are used up only once the batch is stored. The orders wait in `m_accepting` until the
    // terminal signals acceptance.
    m_nextOrderId += orders.size();
    m_accepting = orders;
    return true;
}

QString CTerminalSession::routeRefusalOf(const QList<SBlotterOrder>& orders) const
{
    for (const SBlotterOrder& order : orders) {
        // The first order the route refuses decides the reason. Without a route nothing is
        // refused.
        const QString refusal = m_route ? m_route->refusalOf(order) : QString();
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

bool CTerminalSession::refuseBatch(const QString& reason)
{
    // The terminal holds the reason for the refused batch; false goes back through the accept
    // hook.
    m_terminal->setRefusalReason(reason);
    return false;
}

int CTerminalSession::cancelOrders(const QList<qint64>& ids)
{
    // Returns how many cancels were reported; 0 without a route.
    return m_route ? m_route->cancel(ids) : 0;
}

int CTerminalSession::cancelAllOrders()
{
    return cancelOrders(m_settlement.workingIds());
}

void CTerminalSession::submit(const QList<SBlotterOrder>& orders)
{
    // A route that books unfunded fills gets only the orders that stay within funds. Otherwise
    // every order is tracked and sent as it is.
    if (m_route && !m_route->refusesUnfundedFills()) {
        m_route->submit(fundedOrders(orders));
        return;
    }
    m_settlement.track(orders);
    if (m_route)
        m_route->submit(orders);
}

QList<SBlotterOrder> CTerminalSession::fundedOrders(const QList<SBlotterOrder>& orders)
{
    // Each order holds its funds in turn: one that takes the account's available funds below zero is refused, as
    // the in-process exchange refuses its fill, and its funds go back for the orders after it.
    QList<SBlotterOrder> funded;
    for (const SBlotterOrder& order : orders) {
        // Tracking one order at a time lets each reservation lower the available funds before the
        // next order is checked. An order that is not working is passed on unchecked. A refused
        // order goes through `executed`, which drops it from the working orders and releases its
        // funds.
        m_settlement.track({order});
        const auto data = state().accountData(order.account.toStdString());
        const auto funds = data ? data->getAccountDetail() : boost::shared_ptr<qpservice::CAccountDetail>();
        const bool unfunded = m_settlement.workingOrder(order.id) && funds && funds->m_available != DBL_MAX
            && funds->m_available < 0;
        if (!unfunded) {
            funded.append(order);
            continue;
        }
        SRouteReport refused;
        refused.id = order.id;
        refused.status = SBlotterOrder::kRejected;
        refused.note = QStringLiteral("可用资金不足");
        executed({refused});
    }
    return funded;
}

const SBlotterOrder* CTerminalSession::blotterOrder(qint64 id) const
{
    const int index = m_indexOfId.value(id, -1);
    return index >= 0 ? &m_orders.at(index) : nullptr;
}

void CTerminalSession::reopenRefusedAndFilled(const QList<SRouteReport>& reports)
{
    for (const SRouteReport& report : reports) {
        const SBlotterOrder* order = blotterOrder(report.id);
        // Only a report with lots that the counterparty has already filled, for an order the
        // blotter holds as rejected, reopens it.
        if (report.lots <= 0 || !report.filledAlready || !order || order->status != SBlotterOrder::kRejected)
            continue;
        // The counterparty filled what the terminal took for refused: its fills are facts, booked on the order.
        SBlotterOrder reopened = *order;
        // Tracking the reopened order makes it working again, so `settle` books the report's fill
        // instead of skipping it.
        reopened.status = reopened.filledLots > 0 ? SBlotterOrder::kPartFilled : SBlotterOrder::kPending;
        reopened.note.clear();
        m_settlement.track({reopened});
    }
}

bool CTerminalSession::executed(const QList<SRouteReport>& reports)
{
    reopenRefusedAndFilled(reports);
    QList<SBlotterOrder> settled;
    QString error;
    if (!m_settlement.settle(reports, settled, error)) {
        // A failure made only of cancels with no lots gets the cancel message; any other gets the
        // fill message.
        const bool cancels = std::all_of(reports.begin(), reports.end(), [](const SRouteReport& report) {
            return report.status == SBlotterOrder::kCancelled && report.lots == 0;
        });
        const QString text = cancels ? QStringLiteral("撤单未能写入 %1, 委托仍在等待成交: %2")
                                     : QStringLiteral("成交未能写入 %1, 委托仍在等待成交: %2");
        emit problem(text.arg(m_store.path(), error));
        return false;
    }
    for (const SBlotterOrder& order : settled)
        onOrderUpdated(order);
    // Fills the counterparty made may leave funds below zero; these are reported, not undone.
    warnOfShortFunds(settled);
    return true;
}

void CTerminalSession::warnOfShortFunds(const QList<SBlotterOrder>& orders)
{
    QSet<QString> accounts;
    for (const SBlotterOrder& order : orders) {
        if (order.filledLots > 0)
            accounts.insert(order.account);
    }
    // Accounts whose available funds are `DBL_MAX` are skipped.
    for (const QString& account : accounts) {
        const auto data = state().accountData(account.toStdString());
        const auto funds = data ? data->getAccountDetail() : boost::shared_ptr<qpservice::CAccountDetail>();
        if (funds && funds->m_available != DBL_MAX && funds->m_available < 0)
            emit problem(QStringLiteral("账号 %1 可用资金为负 (%2): 交易所的成交已照实记账")
                             .arg(account, QString::number(funds->m_available, 'f', 2)));
    }
}

void CTerminalSession::onBatchAccepted()
{
    // The batch is copied and `m_accepting` cleared before submitting, so a batch accepted during
    // the submit is not mixed in.
    const QList<SBlotterOrder> orders = m_accepting;
    m_accepting.clear();
    appendOrders(orders);
    emit ordersPlaced(orders);
    submit(orders);
}

void CTerminalSession::appendOrders(const QList<SBlotterOrder>& orders)
{
    for (const SBlotterOrder& order : orders) {
        // The index maps each id to its position; a repeated id points to the later entry.
        m_indexOfId.insert(order.id, m_orders.size());
        m_orders.append(order);
    }
}

void CTerminalSession::onOrderUpdated(const SBlotterOrder& order)
{
    const int index = m_indexOfId.value(order.id, -1);
    // An order missing from the blotter still refreshes its account data and is signalled.
    if (index >= 0)
        m_orders[index] = order;
    state().notifyAccountData(order.account.toStdString());
    emit orderUpdated(order);
}

} // namespace fo
