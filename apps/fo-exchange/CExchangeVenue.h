#pragma once

#include "apps/fo-exchange/SExchangeOrder.h"
#include "apps/fo-exchange/SFixRequest.h"
#include "venue/CMatchingEngine.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace fixwire {
struct SMessage;
}

namespace fo {

class CExchangeOrderStore;

// The exchange behind fo-exchange's FIX sessions: it checks each new order (a known instrument, a whole
// positive quantity, a limit inside the quote's price band, a ClOrdID new to its session), works it on the
// simulated venue's matching and answers with ExecutionReports: new, fill (whole or in parts, with CumQty,
// LeavesQty and AvgPx over the parts), cancelled, or rejected with the reason in Text (58). A cancel of an order
// that is no longer working gets an OrderCancelReject. An OrderStatusRequest, or a new order sent again with
// PossResend (97=Y) whose ClOrdID it has, is answered with the order's status (ExecType I). Every change of an
// order is kept in the order store before its report is sent, and restore() takes the orders back after a
// restart. Every fill is written to standard output ("fill ClOrdID account symbol side qty @ price"): the venue's
// own record. Runs on one thread; reports leave through `send`.
class CExchangeVenue : public QObject
{
    Q_OBJECT
public:
    // Sends a message on the session (its text id); false when the session is unknown or down.
    using Sender = std::function<bool(fixwire::SMessage& message, const QString& session)>;

    CExchangeVenue(std::shared_ptr<IQuoteSource> market, Sender send, CExchangeOrderStore& store, QObject* parent = nullptr);

    // The most lots one match fills; 0: the whole order.
    void setFillLotsPerMatch(qint64 lots);
    // Takes back the orders the store kept: they are known again, and those still working work again.
    void restore(const QList<SExchangeOrder>& orders);
    void handle(const fo::SFixRequest& request);

private:
    void newOrder(const SFixRequest& request);
    void cancel(const SFixRequest& request);
    void answerStatus(const SFixRequest& request);
    // The instrument the request names (symbol, with its exchange when given); null when unknown.
    boost::shared_ptr<qpservice::CInstrumentDetail> instrumentOf(const SFixRequest& request) const;
    // Why the order cannot work; empty when it can.
    QString refusalOf(const SFixRequest& request) const;
    // Puts the order to work; false, with the reason, when the matching does not take it.
    bool work(const SExchangeOrder& order, QString& reason);
    // Records the order's new state, in memory and in the store; false when the store could not keep it.
    bool keep(const SExchangeOrder& order);
    // An ExecutionReport about the order; `clOrdId` other than the order's names the request it answers (a cancel).
    void report(const SExchangeOrder& order, char execType, const QString& clOrdId, double lastQty = 0,
                double lastPrice = 0);
    void onMatched(const QList<SVenueMatch>& matches);

    std::shared_ptr<IQuoteSource> m_market;
    Sender m_send;
    CExchangeOrderStore& m_store;
    CMatchingEngine m_engine;
    // Every order taken or refused, by "session|ClOrdID".
    QHash<QString, SExchangeOrder> m_orders;
    // The orders working at the venue: venue id -> "session|ClOrdID".
    QHash<qint64, QString> m_working;
    qint64 m_nextId = 1;
    // ExecIDs stay unique across restarts: the start time of the process, then a count.
    QString m_execIdPrefix;
    qint64 m_nextExecId = 1;
};

} // namespace fo
