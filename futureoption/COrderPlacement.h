#pragma once

#include "futureoption/IOrderPathHooks.h"
#include "futureoption/SOrderEntry.h"
#include "fohost/records/CCodeOrderParam.h"
#include "fohost/records/TradeTypes.h"

#include <boost/shared_ptr.hpp>
#include <QString>
#include <vector>

namespace qpservice {
class COrderCommand;
} // namespace qpservice

namespace TC {

class COpSingleCodeOrderWidgetNew;

// Places the order of a page's entry after its checks passed: assembles the batch, routes it by the user's type and
// rights (read at the press) to the trade client as commands or, for a dispatching user working a command, as
// tasks, and resets the page's parameter table once the trade client took the batch (to the bound command's
// settings while a command is bound) and, when the user's setting asks for it, the order form's entry. Every press that places nothing shows why (the assembly's refusal, no
// route, no workable command, the terminal's refusal of the batch); the entry then stays as it is.
class COrderPlacement
{
public:
    // `orderForm`, when not null, is the page's order form, cleared after a placed command batch.
    COrderPlacement(const SOrderEntry& entry, const IOrderPathHooks& page, COpSingleCodeOrderWidgetNew* orderForm);

    void place(qpservice::EOperationType operation);

private:
    // False when the algorithm authority or the trade client refused the batch (the entry is kept).
    bool placeCommands(const std::vector<qpservice::CCodeOrderParam>& records, const QString& hint, bool hintFlag);
    // The dispatching user's route: false, with the reason shown, without a workable command.
    bool placeTasksOfCommand(const std::vector<qpservice::CCodeOrderParam>& records,
                             const boost::shared_ptr<qpservice::COrderCommand>& command);
    // False when the trade client refused the tasks.
    bool placeTasks(const std::vector<qpservice::CCodeOrderParam>& records,
                    const boost::shared_ptr<qpservice::COrderCommand>& command);
    // Back to the table's defaults after a placed order, or to the settings of the command bound to the page.
    void resetParamTable(const boost::shared_ptr<qpservice::COrderCommand>& boundCommand);
    // Shows and logs the trade client's refusal of the batch handed over by `route`.
    void reportRefusedBatch(const char* route) const;

    const SOrderEntry& m_entry;
    const IOrderPathHooks& m_page;
    COpSingleCodeOrderWidgetNew* const m_orderForm;
};

} // namespace TC
