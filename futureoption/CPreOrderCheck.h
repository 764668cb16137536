#pragma once

#include "futureoption/IOrderPathHooks.h"
#include "futureoption/SOrderEntry.h"
#include "fohost/records/TradeTypes.h"

#include <QString>

namespace TC {

// The checks an open/close page runs over the entry before anything is placed: accounts, instrument, the
// quote of the price type, the entered price and the total. The first failing check gives the user's message.
class CPreOrderCheck
{
public:
    CPreOrderCheck(const SOrderEntry& entry, const IOrderPathHooks& page);

    // True when the order may go out; otherwise false with `message` set. Changes nothing.
    bool run(QString& message, qpservice::EOperationType operation) const;

    // The refusal of an order without volume.
    static QString zeroTotalMessage();
    // The refusal of an order without instrument, or for a code the catalogue does not know.
    static QString noInstrumentMessage();
    // The refusal of an order whose price type finds no price in the quote of `code`.
    static QString noQuotePriceMessage(const QString& code, int priceType);

private:
    bool checkAccounts(QString& message) const;
    bool checkQuote(QString& message, qpservice::EOperationType operation) const;
    bool checkEnteredPrice(QString& message) const;
    bool checkTotal(QString& message) const;

    const SOrderEntry& m_entry;
    const IOrderPathHooks& m_page;
};

} // namespace TC
