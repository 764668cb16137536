#pragma once

#include "futureoption/IOrderPathHooks.h"
#include "futureoption/SOrderEntry.h"
#include "fohost/records/CCodeOrderParam.h"
#include "fohost/records/TradeTypes.h"

#include <QString>
#include <vector>

namespace TC {

// Builds the batch of an order from a page's entry: one record per selected account that gets a positive volume,
// filled by the page's parameter table and stamped with account, instrument, hedge flag and split type, each held against
// the lines of the bound command. The parameter table carries the order's operation while the batch is built
// and gets its own operation back on every exit.
class COrderAssembly
{
public:
    COrderAssembly(const SOrderEntry& entry, const IOrderPathHooks& page);

    // True when `records` holds the batch (possibly empty: no account got a positive volume); false with the
    // user's message. `hint` receives the fixed-volume hint when the user wants it shown, `hintFlag` is set
    // when there is one.
    bool assemble(std::vector<qpservice::CCodeOrderParam>& records, qpservice::EOperationType operation,
                  QString& message, QString& hint, bool& hintFlag);

private:
    const SOrderEntry& m_entry;
    const IOrderPathHooks& m_page;
};

} // namespace TC
