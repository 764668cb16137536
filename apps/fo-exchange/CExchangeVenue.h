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

class CExchangeRecorder;

// The exchange behind fo-exchange's FIX sessions: it checks each new order (a known instrument, a whole
// positive quantity, a limit inside the quote's price band, a ClOrdID new to its session), works it on the
// simulated venue's matching and answers with ExecutionReports: new, fill (whole or in parts, with CumQty,
// LeavesQty and AvgPx over the parts), cancelled, or rejected with the reason in Text (58) and OrdRejReason (103).
// A cancel of an order that is no longer working gets an OrderCancelReject. An OrderStatusRequest, or a new order
// sent again with PossResend (97=Y) whose ClOrdID it has, is answered with the order's status (ExecType I).
// Every change of an order, and every fill's line in the fill log, is handed to the recorder, which sends the
// report only once they are written: nothing is reported that the store does not have. When the store fails the
// venue stops trading: working orders stop matching, new orders and cancels are refused ("order store
// unavailable"), status requests go unanswered. restore() takes the orders back after a restart, answering those
// that were received but not answered before it. Runs on one thread, which never waits on the disk.
class CExchangeVenue : public QObject
{
    Q_OBJECT
public:
    // Sends a message on the session (its text id); false when the session is unknown or down. Called on the
    // recorder's thread.
    using Sender = std::function<bool(fixwire::SMessage& message, const QString& session)>;

    CExchangeVenue(std::shared_ptr<IQuoteSource> market, Sender send, CExchangeRecorder& recorder,
                   QObject* parent = nullptr);

    // The most lots one match fills; 0: the whole order.
    void setFillLotsPerMatch(qint64 lots);
    // Takes back the orders the store kept: they are known again, those still working work again, and those
    // received but never answered are taken now, as if they had just come.
    void restore(const QList<SExchangeOrder>& orders);
    void handle(const fo::SFixRequest& request);
    // The store failed: no more trading (see the class comment).
    void stopTrading();

private:
    void newOrder(const SFixRequest& request);
    void cancel(const SFixRequest& request);
    void answerStatus(const SFixRequest& request);
    // The instrument the request names (symbol, with its exchange when given); null when unknown.
    boost::shared_ptr<qpservice::CInstrumentDetail> instrumentOf(const SFixRequest& request) const;
    // Why the order cannot work, and its OrdRejReason; empty when it can.
    QString refusalOf(const SFixRequest& request, int& rejectReason) const;
    // Puts the order to work; false, with the reason, when the matching does not take it.
    bool work(const SExchangeOrder& order, QString& reason);
    // An ExecutionReport about the order; `clOrdId` other than the order's names the request it answers (a cancel).
    fixwire::SMessage report(const SExchangeOrder& order, char execType, const QString& clOrdId, double lastQty = 0,
                             double lastPrice = 0);
    // Records the order's new state (and the fill line, when given); the report leaves once they are written.
    void keepAndSend(const SExchangeOrder& order, const fixwire::SMessage& message, const QByteArray& fillLine = {});
    // Sends behind everything queued before; a refusal is sent even when the store has failed.
    void sendInTurn(const fixwire::SMessage& message, const QString& session, bool refusal);
    void onMatched(const QList<SVenueMatch>& matches);

    std::shared_ptr<IQuoteSource> m_market;
    Sender m_send;
    CExchangeRecorder& m_recorder;
    CMatchingEngine m_engine;
    // Every order taken or refused, by "session|ClOrdID".
    QHash<QString, SExchangeOrder> m_orders;
    // The orders working at the venue: venue id -> "session|ClOrdID".
    QHash<qint64, QString> m_working;
    qint64 m_nextId = 1;
    bool m_trading = true;
    // ExecIDs stay unique across restarts: the start time of the process, then a count.
    QString m_execIdPrefix;
    qint64 m_nextExecId = 1;
};

} // namespace fo
