#pragma once

#include "trading/CFundsReservations.h"
#include "trading/CPositionBook.h"
#include "trading/SBlotterOrder.h"
#include "venue/fix/CFixEndpoint.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

namespace sim {
class CSimState;
}

namespace fo {

// The terminal's orders over FIX 4.4 to an exchange or broker (fo-terminal --fix CONFIG): each order of an
// accepted batch (already stored as working) becomes one NewOrderSingle whose ClOrdID is the blotter's order
// id; a cancel becomes an OrderCancelRequest. An opening order reserves its funds while it works
// (CFundsReservations).
//
// Execution reports update the order: the lots the counterparty reports filled (CumQty) beyond those booked are
// booked into the account's funds and positions (CPositionBook, SFixExecution), and the order and the book are
// stored before they are applied; a part fill leaves the order working with its filled lots, a reject or a
// cancel is stored with its reason and the filled lots kept. A report that cannot be stored changes nothing: the
// route asks the counterparty for the order's status (OrderStatusRequest), whose answer is booked the same way.
//
// At every logon the route sends each order it holds as working again, flagged PossResend (97=Y): the
// counterparty takes an order it never got and answers the status of one it has, so that fills made while the
// terminal was away or never stored are booked, once. The FIX engine calls back on its own threads; everything
// it reports is queued to the thread that owns the route. Fields: docs/INTEGRATION.md, "Orders over FIX".
class CFixOrderRoute : public QObject, private fixwire::IFixHandler
{
    Q_OBJECT
public:
    using Recorder = std::function<bool(const QList<SBlotterOrder>& outcomes, const QMap<QString, SAccountBook>& books,
                                        QString& error)>;
    // The user-defined tag that carries the close-today choice of a closing order ("Y": close today's lots,
    // "N": close earlier lots; absent: a plain close).
    static constexpr int kCloseTodayTag = 20077;

    CFixOrderRoute(sim::CSimState& state, QObject* parent = nullptr);
    ~CFixOrderRoute() override;

    // Reads the QuickFIX settings file (one initiator session) and starts the session; false, with the reason.
    bool start(const QString& configPath, QString& error);
    void setRecorder(const Recorder& recorder) { m_recorder = recorder; }
    const Recorder& recorder() const { return m_recorder; }
    // Sends the working orders among `orders` (while the session is down they are kept and sent after logon).
    void submit(const QList<SBlotterOrder>& orders);
    // Takes over the working orders among `orders` (the blotter's, at start) without sending them: they are sent
    // again with PossResend at the logon (at once when the session is logged on already).
    void resume(const QList<SBlotterOrder>& orders);
    // Asks the counterparty to cancel the working orders among `ids`; the number asked.
    int cancel(const QList<qint64>& ids);
    QList<qint64> workingIds() const { return m_orders.keys(); }
    int pendingCount() const { return m_orders.size(); }
    // Funds the account's working orders hold.
    double reservedFunds(const QString& account) const { return m_reservations.reservedFunds(account); }
    // "已登录", "重连中" or "已断开".
    QString sessionState() const { return m_state; }
    // Logged on, and the counterparty has answered every order sent again at the logon (one it never had and took
    // as new counts once it has settled).
    bool isReconciled() const { return m_reconciled; }

signals:
    void orderUpdated(const fo::SBlotterOrder& order);
    void sessionStateChanged(const QString& text);
    // The counterparty has answered every order sent again at the logon (at once when none was working).
    void reconciled();
    // A report the route could not use (unknown ClOrdID, ...), for the log.
    void problem(const QString& text);

private:
    fixwire::SVerdict onMessage(const std::string& session, const fixwire::SMessage& message) override;
    void onSessionEvent(const std::string& session, const std::string& event) override;
    void onReport(const fixwire::SMessage& report);
    void onExecution(SBlotterOrder order, const fixwire::SMessage& report);
    void setSessionState(const QString& state);
    // Counts order `id` as answered after the logon; announces the reconciliation when it was the last.
    void answered(qint64 id);
    // Holds the order as working and reserves its funds.
    void track(const SBlotterOrder& order);
    // Sends every working order again with PossResend.
    void reconcile();
    bool sendNewOrder(const SBlotterOrder& order, bool possResend, std::string& error);
    void askStatus(const SBlotterOrder& order);
    fixwire::SMessage newOrderOf(const SBlotterOrder& order) const;
    // Stores and applies the order's new state (with the account's base book when a fill changed it); false,
    // changing nothing, when it could not be stored.
    bool settle(const SBlotterOrder& order, const QMap<QString, SAccountBook>& books);

    sim::CSimState& m_sim;
    CPositionBook m_book;
    CFundsReservations m_reservations;
    std::unique_ptr<fixwire::CFixEndpoint> m_endpoint;
    std::string m_session;
    Recorder m_recorder;
    QHash<qint64, SBlotterOrder> m_orders;   // working at the counterparty, by id (= ClOrdID)
    QSet<qint64> m_unanswered;               // sent again at the logon, not answered yet
    bool m_reconciled = false;
    qint64 m_nextCancelId = 1;
    QString m_state;
};

} // namespace fo
