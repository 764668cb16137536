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

struct SFixExecution;

// The terminal's orders over FIX 4.4 to an exchange or broker (fo-terminal --fix CONFIG), as an order route:
// each order of an accepted batch (already stored as working) becomes one NewOrderSingle; a cancel becomes an
// OrderCancelRequest. The route only turns messages into reports: the lots the counterparty reports filled
// (CumQty) beyond those the blotter has booked, at their price, with the order's status (SFixExecution).
//
// ClOrdIDs are the blotter's order id and the time the order was placed ("7-20261213093015123"): a new blotter on
// the same session never repeats one, and a report whose ClOrdID is not the order's own is never booked on it.
//
// At every logon (and when orders are taken over at start) the route asks the counterparty for the status of each
// order it holds as working (OrderStatusRequest): fills made while the terminal was away or never stored are
// booked, once; an order it answers it never took (OrdRejReason 5) is sent then. A report for an order the
// counterparty holds as taken already (refused as a duplicate, OrdRejReason 6) changes nothing; lots it reports
// filled of an order it had refused are booked, and the order follows its status.
//
// Reports are checked before anything of them is booked: one whose quantities contradict themselves is refused
// with a session Reject naming the tag, one that contradicts the order as booked is left out; both are shown and
// the order's status is asked for. A session Reject (3) of a NewOrderSingle (found by its RefSeqNum) refuses
// the order with the counterparty's reason.
//
// The FIX engine calls back on its own threads; everything it reports is queued to the thread that owns the
// route. Settings read beside QuickFIX's own: CloseTodayTag (the tag that carries close-today and
// close-earlier, 20077 when not given, "none" when the counterparty has none). Fields: docs/INTEGRATION.md.
class CFixOrderRoute : public QObject, public IOrderRoute, private fixwire::IFixHandler
{
    Q_OBJECT
public:
    // The close-today tag when the settings name none, and the setting's value for a counterparty without one.
    static constexpr int kDefaultCloseTodayTag = 20077;
    static constexpr int kNoCloseTodayTag = 0;

    explicit CFixOrderRoute(sim::CSimState& state, QObject* parent = nullptr);
    ~CFixOrderRoute() override;

    // Reads the QuickFIX settings file (one initiator session) and starts the session; false, with the reason
    // (the key and its value for a setting the route cannot work with).
    bool start(const QString& configPath, QString& error);
    // The ClOrdID of `order` on the wire.
    static QString clOrdIdOf(const SBlotterOrder& order);

    void setListener(IOrderRouteListener* listener) override { m_listener = listener; }
    // Sends the working orders among `orders` (while the session is down they are kept and sent after logon).
    void submit(const QList<SBlotterOrder>& orders) override;
    // Takes over the working orders among `orders` without sending them: their status is asked for at the logon
    // (at once when the session is logged on already).
    void resume(const QList<SBlotterOrder>& orders) override;
    // Asks the counterparty to cancel the working orders among `ids`; the number asked.
    int cancel(const QList<qint64>& ids) override;
    // Close-today and close-earlier orders when the counterparty has no tag for them.
    QString refusalOf(const SBlotterOrder& order) const override;
    // The counterparty fills whatever the terminal's funds: they are checked before an order goes.
    bool refusesUnfundedFills() const override { return false; }
    // "FIX: " and the session's state: "已登录", "重连中" or "已断开".
    QString statusText() const override { return QStringLiteral("FIX: ") + m_state; }
    // Logged on, and the counterparty has answered every status asked for at the logon.
    bool isReconciled() const override { return m_reconciled; }

private:
    fixwire::SVerdict onMessage(const std::string& session, const fixwire::SMessage& message) override;
    void onSessionEvent(const std::string& session, const std::string& event) override;
    // Every message of the counterparty, on the route's thread, handed on by its type.
    void onReceived(const fixwire::SMessage& message);
    void onExecutionReport(const fixwire::SMessage& message);
    void onCancelReject(const fixwire::SMessage& message);
    void onSessionReject(const fixwire::SMessage& message);
    // An execution report refused as inconsistent (`why`): shown, and the order's status asked for.
    void onInconsistentReport(const fixwire::SMessage& message, const QString& why);
    void onExecution(const SBlotterOrder& sent, const SFixExecution& execution);
    // The working or refused order a ClOrdID names; null when it names none of them.
    const SBlotterOrder* orderOf(const QString& clOrdId) const;
    void setSessionState(const QString& state);
    void setReconciled(bool reconciled);
    void reportProblem(const QString& text);
    // Counts order `id` as answered after the logon; announces the reconciliation when it was the last.
    void answered(qint64 id);
    // Hands `report` to the listener; forgets the order once it has settled. False when it could not be stored.
    bool report(const SRouteReport& report);
    void refuse(qint64 id, const QString& note);
    // Asks the status of every working order.
    void reconcile();
    bool sendNewOrder(const SBlotterOrder& order, std::string& error);
    bool askStatus(const SBlotterOrder& order);
    // Asks the venue for the depth of every instrument shown (with the data dictionary only).
    void subscribeMarketData();
    fixwire::SMessage newOrderOf(const SBlotterOrder& order) const;
    std::string symbolOf(const SBlotterOrder& order) const;

    sim::CSimState& m_sim;
    IOrderRouteListener* m_listener = nullptr;
    std::unique_ptr<fixwire::CFixEndpoint> m_endpoint;
    std::string m_session;
    int m_closeTodayTag = kDefaultCloseTodayTag;
    QHash<qint64, SBlotterOrder> m_orders;   // working at the counterparty as sent, by id
    QHash<qint64, SBlotterOrder> m_refused;  // refused since the start, as sent: should the counterparty fill one
                                             // after all, its fills are booked
    QHash<int, qint64> m_orderOfSeqNum;      // the order each NewOrderSingle sent carried, by its MsgSeqNum
    QSet<qint64> m_unanswered;               // status asked for at the logon, not answered yet
    bool m_reconciled = false;
    qint64 m_nextCancelId = 1;
    QString m_state;
    CFixMarketData m_marketData;             // the venue's quotes, asked for at every logon
    bool m_marketDataUnreadableTold = false;
};

} // namespace fo
