#pragma once

#include "trading/CBlotterStore.h"
#include "trading/CRiskGuard.h"
#include "trading/CSettlement.h"
#include "trading/IOrderRoute.h"
#include "trading/IOrderRouteListener.h"
#include "trading/SBlotterOrder.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

namespace sim {
class CSimState;
class CSimTerminal;
}

namespace fo {

class CQuoteSimulator;

// The sample terminal without its windows: the simulated terminal (made current for as long as the session
// lives), its market (quote simulator), the route its orders go by (chosen by whoever starts the session), their
// settlement (CSettlement) and the blotter with its database.
//
// Every batch the trade client is handed passes the state's accept hook: its orders are written to the
// database in one transaction before the trade client reports success; when that write fails the batch is
// refused with the reason, which the panel shows, and nothing placed is lost. Without a database (none asked
// for, or it could not be opened) batches are accepted and kept in memory only. The exchange's fills are
// stored (order status with the account's funds and positions, in one transaction) before they are applied,
// whatever the route.
//
// Before anything is stored, the pre-trade guard (CRiskGuard) checks the batch against the risk limits; a batch
// that breaks one is refused as a whole with the guard's reason, and counted.
class CTerminalSession : public QObject, private IOrderRouteListener
{
    Q_OBJECT
public:
    explicit CTerminalSession(quint32 quoteSeed, QObject* parent = nullptr);
    ~CTerminalSession() override;

    // Loads the fixture (docs/fixture.md) and logs `userId` in (empty: the fixture's current user). The
    // fixture's optional "riskLimits" object sets the guard's limits.
    bool load(const QString& fixturePath, const QString& userId, QString& error);
    // The route the orders go by (the in-process exchange, FIX, ...); call after load() and before
    // openJournal(). Without one, accepted orders stay working.
    void setRoute(std::unique_ptr<IOrderRoute> route);
    // The route's state for the status bar (empty when it has none to show), and whether it has reconciled the
    // orders it took over at start.
    QString routeStatus() const { return m_route ? m_route->statusText() : QString(); }
    bool isRouteReconciled() const { return !m_route || m_route->isReconciled(); }
    // Opens the database, restores the saved funds and positions and the blotter (with what its orders count
    // on their commands), and resumes the orders the exchange had not settled. On failure (kInUse: another
    // terminal owns the database; kRefused: it cannot be used) the session goes on without persistence.
    CBlotterStore::EOpenResult openJournal(const QString& path, QString& error);
    bool isPersistent() const { return m_store.isOpen(); }
    QString journalPath() const { return m_store.path(); }

    sim::CSimTerminal& terminal() const { return *m_terminal; }
    sim::CSimState& state() const;
    CQuoteSimulator& quoteSimulator() const { return *m_quotes; }
    // The session's settlement: its one position book, the funds working orders hold, the working orders.
    CSettlement& settlement() { return m_settlement; }
    const CSettlement& settlement() const { return m_settlement; }
    // The blotter: every order so far, by id.
    QList<SBlotterOrder> orders() const { return m_orders; }

    void setRiskLimits(const SRiskLimits& limits) { m_guard.setLimits(limits); }
    const SRiskLimits& riskLimits() const { return m_guard.limits(); }
    // Batches the guard refused since the session started.
    int guardRefusals() const { return m_guardRefusals; }
    // Hands orders (stored already) to the route; the settlement holds the working ones. With a route whose
    // counterparty fills whatever the terminal's funds, an opening order the available funds cannot hold is
    // refused ("可用资金不足") instead of sent.
    void submit(const QList<SBlotterOrder>& orders);
    // Asks the route to cancel the orders (those no longer working are left alone); the number cancelled (or,
    // for a route to a counterparty, asked). A cancel that cannot be stored cancels nothing and is reported as a
    // problem.
    int cancelOrders(const QList<qint64>& ids);
    int cancelAllOrders();

signals:
    // Orders of a batch the trade client accepted.
    void ordersPlaced(const QList<fo::SBlotterOrder>& orders);
    // An order was filled or rejected; its account's funds and positions may have changed.
    void orderUpdated(const fo::SBlotterOrder& order);
    // The guard refused a batch, for `reason`.
    void batchRefusedByGuard(const QString& reason);
    // Something the person at the terminal should know (a database write that failed, ...).
    void problem(const QString& text);
    // The route's state changed (routeStatus(), isRouteReconciled()).
    void routeStatusChanged(const QString& text);
    // A backlog is being settled: `settled` of `total` outcomes so far (equal when it is done).
    void settlementProgress(int settled, int total);

private:
    // Loads the fixture at `path` into the state, the "riskLimits" object into the guard; all or nothing.
    bool loadFixture(const QString& path, QString& error);
    // What the saved orders placed against commands count on their command lines, as when they were accepted.
    void restoreCommandProgress(const QList<SBlotterOrder>& orders);
    bool acceptBatch(const QString& kind, const QVariantMap& fields);
    // Why the route cannot carry one of `orders`; empty when it can carry them all.
    QString routeRefusalOf(const QList<SBlotterOrder>& orders) const;
    // Holds the working orders among `orders`, one after the other; those the available funds cannot hold are
    // refused, the others returned.
    QList<SBlotterOrder> fundedOrders(const QList<SBlotterOrder>& orders);
    // Holds again as working each refused order of which `reports` bring lots the counterparty filled.
    void reopenRefusedAndFilled(const QList<SRouteReport>& reports);
    // Warns of each account of `orders` whose available funds fills took below zero.
    void warnOfShortFunds(const QList<SBlotterOrder>& orders);
    // Refuses the batch being accepted with `reason`, which the panel shows.
    bool refuseBatch(const QString& reason);
    void onBatchAccepted();
    void onOrderUpdated(const SBlotterOrder& order);
    void appendOrders(const QList<SBlotterOrder>& orders);

    // IOrderRouteListener
    const SBlotterOrder* workingOrder(qint64 id) const override { return m_settlement.workingOrder(id); }
    const SBlotterOrder* blotterOrder(qint64 id) const override;
    bool executed(const QList<SRouteReport>& reports) override;
    void statusChanged(const QString& text) override { emit routeStatusChanged(text); }
    void problemFound(const QString& text) override { emit problem(text); }
    void progress(int settled, int total) override { emit settlementProgress(settled, total); }

    std::unique_ptr<sim::CSimTerminal> m_terminal;
    std::unique_ptr<CQuoteSimulator> m_quotes;
    CSettlement m_settlement;
    CBlotterStore m_store;
    CRiskGuard m_guard;
    std::unique_ptr<IOrderRoute> m_route;   // destroyed first: it may call back until then
    int m_guardRefusals = 0;
    QList<SBlotterOrder> m_orders;
    QHash<qint64, int> m_indexOfId;   // where each order is in m_orders: an outcome finds its order at once
    // Orders of the batch between the accept hook and the batchAccepted signal.
    QList<SBlotterOrder> m_accepting;
    qint64 m_nextOrderId = 1;
};

} // namespace fo
