#pragma once

#include "trading/IOrderRouteListener.h"
#include "trading/SBlotterOrder.h"

#include <QList>
#include <QString>
#include <QtGlobal>

namespace fo {

// Where the terminal's orders go: the in-process exchange (CSimExchange), an exchange or broker over FIX
// (CFixOrderRoute), or any other counterparty. The one who starts the terminal (main, a test, the load tool)
// chooses the route and hands it to the session; nothing else asks which one it is.
//
// A route sends and cancels; it books nothing. Everything it learns comes back as listener calls: fills,
// rejects and cancels as reports (IOrderRouteListener::executed), whose answer says whether they were stored.
// Orders handed to submit() and resume() are stored as working already, and the session's settlement holds them.
//
// Threads: every call comes on the GUI thread and must not block it; a route with threads of its own queues what
// they learn to the GUI thread. Ownership: the session owns the route and destroys it before the listener; the
// listener is set once, before the first submit() or resume(), and may be called from within submit(),
// resume() and cancel().
class IOrderRoute
{
public:
    virtual ~IOrderRoute() = default;

    virtual void setListener(IOrderRouteListener* listener) = 0;
    // Sends the working orders of an accepted batch.
    virtual void submit(const QList<SBlotterOrder>& orders) = 0;
    // Takes over the working orders the blotter saved (at start): the counterparty is asked about those it may
    // have filled meanwhile, the others are sent.
    virtual void resume(const QList<SBlotterOrder>& orders) = 0;
    // Cancels (or asks the counterparty to cancel) the working orders among `ids`; the number cancelled or asked.
    // The others (filled, refused, cancelled already) are left alone.
    virtual int cancel(const QList<qint64>& ids) = 0;
    // Why the route cannot carry `order` (the panel shows it and the batch is refused before it is stored);
    // empty when it can.
    virtual QString refusalOf(const SBlotterOrder& order) const
    {
        Q_UNUSED(order);
        return QString();
    }
    // Whether the counterparty refuses a fill the terminal's funds cannot take (the in-process exchange). One that
    // fills whatever they are (an exchange or broker over a session) has the funds checked before an order goes.
    virtual bool refusesUnfundedFills() const { return false; }
    // The route's state for the status bar (FIX: "FIX: 已登录"); empty for a route with nothing to show.
    virtual QString statusText() const = 0;
    // Whether the counterparty has answered for every order the route took over at start (at once for a route
    // that has nothing to ask).
    virtual bool isReconciled() const { return true; }
};

} // namespace fo
