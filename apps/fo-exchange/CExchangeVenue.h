#pragma once

#include "apps/fo-exchange/SFixRequest.h"
#include "venue/CMatchingEngine.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

namespace fixwire {
struct SMessage;
}

namespace sim {
class CSimState;
}

namespace fo {

// The exchange behind fo-exchange's FIX sessions: it checks each new order (a known instrument, a whole
// positive quantity, a limit inside the quote's price band, a ClOrdID new to its session), works it on the
// simulated venue's matching and answers with ExecutionReports: new, fill, cancelled, or rejected with the
// reason in Text (58). A cancel of an order that is no longer working gets an OrderCancelReject. Every fill is
// written to standard output ("fill ClOrdID account symbol side qty @ price"): the venue's own record.
// Runs on one thread; reports leave through `send`.
class CExchangeVenue : public QObject
{
    Q_OBJECT
public:
    // Sends a message on the session (its text id); false when the session is unknown or down.
    using Sender = std::function<bool(fixwire::SMessage& message, const QString& session)>;

    CExchangeVenue(sim::CSimState& state, Sender send, QObject* parent = nullptr);

    void handle(const fo::SFixRequest& request);

private:
    void newOrder(const SFixRequest& request);
    void cancel(const SFixRequest& request);
    // Why the order cannot work; empty when it can.
    QString refusalOf(const SFixRequest& request) const;
    void report(const SFixRequest& order, char execType, char status, double lastQty, double lastPrice,
                const QString& text = QString());
    void onMatched(const QList<SVenueMatch>& matches);

    sim::CSimState& m_state;
    Sender m_send;
    CMatchingEngine m_engine;
    // Orders working at the venue, by venue id.
    QHash<qint64, SFixRequest> m_working;
    // Every ClOrdID seen, per session: "session|ClOrdID" -> venue id (0 for an order refused).
    QHash<QString, qint64> m_seen;
    qint64 m_nextId = 1;
    qint64 m_nextExecId = 1;
};

} // namespace fo
