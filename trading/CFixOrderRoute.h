#pragma once

#include "trading/CFixMarketData.h"
#include "trading/IOrderRoute.h"
#include "trading/SBlotterOrder.h"
#include "trading/SRouteReport.h"
#include "venue/fix/CFixEndpoint.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

namespace sim {
class CSimState;
}

namespace fo {

// The terminal's orders over FIX 4.4 to an exchange or broker (fo-terminal --fix CONFIG), as an order route:
// each order of an accepted batch (already stored as working) becomes one NewOrderSingle whose ClOrdID is the
// blotter's order id; a cancel becomes an OrderCancelRequest. The route only turns messages into reports: the
// lots the counterparty reports filled (CumQty) beyond those the blotter has booked, at their price, with the
// order's status (SFixExecution). A report the listener could not store is asked for again: the route asks the
// counterparty for the order's status (OrderStatusRequest), whose answer is reported the same way.
//
// At every logon the route sends each order it holds as working again, flagged PossResend (97=Y): the
// counterparty takes an order it never got and answers the status of one it has, so that fills made while the
// terminal was away or never stored are booked, once. The FIX engine calls back on its own threads; everything
// it reports is queued to the thread that owns the route. Fields: docs/INTEGRATION.md, "Orders over FIX".
class CFixOrderRoute : public QObject, public IOrderRoute, private fixwire::IFixHandler
{
    Q_OBJECT
public:
    // The user-defined tag that carries the close-today choice of a closing order ("Y": close today's lots,
    // "N": close earlier lots; absent: a plain close).
    static constexpr int kCloseTodayTag = 20077;

    explicit CFixOrderRoute(sim::CSimState& state, QObject* parent = nullptr);
    ~CFixOrderRoute() override;

    // Reads the QuickFIX settings file (one initiator session) and starts the session; false, with the reason.
    bool start(const QString& configPath, QString& error);

    void setListener(IOrderRouteListener* listener) override { m_listener = listener; }
    // Sends the working orders among `orders` (while the session is down they are kept and sent after logon).
    void submit(const QList<SBlotterOrder>& orders) override;
    // Takes over the working orders among `orders` without sending them: they are sent again with PossResend at
    // the logon (at once when the session is logged on already).
    void resume(const QList<SBlotterOrder>& orders) override;
    // Asks the counterparty to cancel the working orders among `ids`; the number asked.
    int cancel(const QList<qint64>& ids) override;
    // "FIX: " and the session's state: "已登录", "重连中" or "已断开".
    QString statusText() const override { return QStringLiteral("FIX: ") + m_state; }
    // Logged on, and the counterparty has answered every order sent again at the logon (one it never had and took
    // as new counts once it has settled).
    bool isReconciled() const override { return m_reconciled; }

private:
    fixwire::SVerdict onMessage(const std::string& session, const fixwire::SMessage& message) override;
    void onSessionEvent(const std::string& session, const std::string& event) override;
    void onReport(const fixwire::SMessage& report);
    void onExecution(const SBlotterOrder& sent, const fixwire::SMessage& report);
    void setSessionState(const QString& state);
    void setReconciled(bool reconciled);
    void reportProblem(const QString& text);
    // Counts order `id` as answered after the logon; announces the reconciliation when it was the last.
    void answered(qint64 id);
    // Hands `report` to the listener; forgets the order once it has settled. False when it could not be stored.
    bool report(const SRouteReport& report);
    // Sends every working order again with PossResend.
    void reconcile();
    bool sendNewOrder(const SBlotterOrder& order, bool possResend, std::string& error);
    void askStatus(const SBlotterOrder& order);
    fixwire::SMessage newOrderOf(const SBlotterOrder& order) const;

    sim::CSimState& m_sim;
    IOrderRouteListener* m_listener = nullptr;
    std::unique_ptr<fixwire::CFixEndpoint> m_endpoint;
    std::string m_session;
    QHash<qint64, SBlotterOrder> m_orders;   // working at the counterparty as sent, by id (= ClOrdID)
    QSet<qint64> m_unanswered;               // sent again at the logon, not answered yet
    bool m_reconciled = false;
    qint64 m_nextCancelId = 1;
    QString m_state;
    CFixMarketData m_marketData;             // the venue's quotes, asked for at every logon
};

} // namespace fo
