#pragma once

#include "apps/fo-terminal/CPositionBook.h"
#include "apps/fo-terminal/SBlotterOrder.h"
#include "venue/fix/CFixEndpoint.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace sim {
class CSimState;
}

namespace fo {

// The terminal's orders over FIX 4.4 to an exchange or broker (fo-terminal --fix CONFIG): each order of an
// accepted batch (already stored as working) becomes one NewOrderSingle whose ClOrdID is the blotter's order
// id; a cancel becomes an OrderCancelRequest. Execution reports update the order: a fill is booked into the
// account's funds and positions (CPositionBook) and stored before it is applied; a reject or a cancel is
// stored with its reason. The FIX engine calls back on its own threads; everything it reports is queued to
// the thread that owns the route. Fields: docs/INTEGRATION.md, "Orders over FIX".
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
    // Sends the working orders among `orders` (while the session is down they are kept and sent after logon).
    void submit(const QList<SBlotterOrder>& orders);
    // Asks the counterparty to cancel the working orders among `ids`; the number asked.
    int cancel(const QList<qint64>& ids);
    QList<qint64> workingIds() const { return m_orders.keys(); }
    int pendingCount() const { return m_orders.size(); }
    // "已登录", "重连中" or "已断开".
    QString sessionState() const { return m_state; }

signals:
    void orderUpdated(const fo::SBlotterOrder& order);
    void sessionStateChanged(const QString& text);
    // A report the route could not use (unknown ClOrdID, ...), for the log.
    void problem(const QString& text);

private:
    fixwire::SVerdict onMessage(const std::string& session, const fixwire::SMessage& message) override;
    void onSessionEvent(const std::string& session, const std::string& event) override;
    void onReport(const fixwire::SMessage& report);
    void setSessionState(const QString& state);
    fixwire::SMessage newOrderOf(const SBlotterOrder& order) const;
    // Stores and applies the order's outcome (with the account's book when a fill changed it).
    void settle(SBlotterOrder order, const QMap<QString, SAccountBook>& books);

    sim::CSimState& m_sim;
    CPositionBook m_book;
    std::unique_ptr<fixwire::CFixEndpoint> m_endpoint;
    std::string m_session;
    Recorder m_recorder;
    QHash<qint64, SBlotterOrder> m_orders;   // working at the counterparty, by id (= ClOrdID)
    qint64 m_nextCancelId = 1;
    QString m_state;
};

} // namespace fo
