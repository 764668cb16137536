#pragma once

#include "host/services/CCodeOrderParam.h"
#include "host/services/TradeTypes.h"

#include <boost/shared_ptr.hpp>
#include <QString>
#include <vector>

namespace qpservice {
class COrderCommand;
} // namespace qpservice

namespace TC {

class IBaseOpenCloseWidget;

// Places the order of a page after its checks passed: assembles the batch, routes it by the user's type and
// rights to the trade client as commands or, for a dispatching user working a command, as tasks, and resets
// the page's parameter table afterwards. Refusals are shown to the user; the entry then stays as it is.
class COrderPlacement
{
public:
    explicit COrderPlacement(IBaseOpenCloseWidget& page);

    void place(qpservice::EOperationType operation);

private:
    // False when the algorithm authority refused the batch (nothing placed, the entry is kept).
    bool placeCommands(const std::vector<qpservice::CCodeOrderParam>& records, const QString& hint, bool hintFlag);
    void placeTasks(const std::vector<qpservice::CCodeOrderParam>& records,
                    const boost::shared_ptr<qpservice::COrderCommand>& command);

    IBaseOpenCloseWidget& m_page;
};

} // namespace TC
