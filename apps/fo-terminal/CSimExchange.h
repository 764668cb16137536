#pragma once

#include "apps/fo-terminal/CPositionBook.h"
#include "apps/fo-terminal/CQuoteSubscriptions.h"
#include "apps/fo-terminal/SBlotterOrder.h"

#include <boost/shared_ptr.hpp>
#include <QList>
#include <QObject>
#include <functional>

namespace TC {
class CPriceData;
}

namespace sim {
class CSimState;
}

namespace fo {

// The simulated exchange behind the sample terminal's trade client. Orders at the market or following the
// market fill right after the placing call returns, at the opposite best price (buy at the ask, sell at the
// bid). Every other order gets its limit when it arrives (the entered price, or the price its price type
// stands for in the latest quote, else in the next one) and fills at the first later quote of its instrument
// at which it is marketable: a buy at or above the ask, a sell at or below the bid, at that best price. Fills
// are booked by CPositionBook; an order the account cannot take is rejected with the reason.
class CSimExchange : public QObject
{
    Q_OBJECT
public:
    explicit CSimExchange(sim::CSimState& state, QObject* parent = nullptr);

    void submit(const QList<SBlotterOrder>& orders);
    int pendingCount() const { return m_working.size(); }

signals:
    // An order was filled or rejected (its status, fill price, time and note set).
    void orderUpdated(const fo::SBlotterOrder& order);

private:
    struct SWorkingOrder
    {
        SBlotterOrder order;
        double limit;       // DBL_MAX: not known yet
        bool atMarket;
    };

    void onQuote(const QString& code, const boost::shared_ptr<TC::CPriceData>& quote);
    void fillAtMarket();
    // Settles every working order for which `priceOf` answers a fill price (DBL_MAX: keeps working).
    void match(const std::function<double(SWorkingOrder&)>& priceOf);
    // The price the order fills at in `quote`; DBL_MAX when it does not fill there.
    static double fillPrice(const SWorkingOrder& working, const TC::CPriceData& quote);
    double limitOf(const SBlotterOrder& order, const TC::CPriceData* quote) const;
    void settle(SBlotterOrder order, double price);

    sim::CSimState& m_state;
    CPositionBook m_book;
    CQuoteSubscriptions m_subscriptions;
    QList<SWorkingOrder> m_working;
};

} // namespace fo
