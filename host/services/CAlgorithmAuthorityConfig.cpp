/*
 * Answers the algorithm authority check from the current simulated terminal's state. Refused
 * batches and help calls are written to that terminal's journal instead of opening any dialog.
 */
#include "host/services/CAlgorithmAuthorityConfig.h"

#include "host/sim/CSimState.h"
#include "host/sim/CSimTerminal.h"
#include "host/sim/JournalFields.h"

namespace TC {

// One function-local static instance, built on the first call and shared by every caller.
CAlgorithmAuthorityConfig* CAlgorithmAuthorityConfig::instance()
{
    static CAlgorithmAuthorityConfig config;
    return &config;
}

bool CAlgorithmAuthorityConfig::bCheckAuthority(const std::vector<qpservice::CCodeOrderParam>& records, int strategyType,
                                                const QString& text)
{
    // The terminal is looked up on each call, so a check always follows the terminal current at
    // that moment.
    sim::CSimTerminal* terminal = sim::CSimTerminal::current();
    // Granted authority passes the batch with no journal entry. Only refusals are recorded, with
    // their records, strategy type and text.
    if (terminal->state().algorithmAuthority())
        return true;
    terminal->journal().append("algorithmRefused", QVariantMap{
        {"records", sim::orderRecordsFields(records)}, {"strategyType", strategyType}, {"text", text},
    });
    return false;
}

void CAlgorithmHelpDialog::tryHelp(const std::vector<qpservice::CCodeOrderParam>& records)
{
    sim::CSimTerminal::current()->journal().append("algorithmHelp", QVariantMap{
        {"call", "tryHelp"}, {"records", sim::orderRecordsFields(records)},
    });
}

void CAlgorithmHelpDialog::doHelp()
{
    sim::CSimTerminal::current()->journal().append("algorithmHelp", QVariantMap{{"call", "doHelp"}});
}

} // namespace TC
