#pragma once

#include "host/services/CCodeOrderParam.h"

#include <QString>
#include <vector>

namespace TC {

class CAlgorithmAuthorityConfig
{
public:
    static CAlgorithmAuthorityConfig* instance();
    // True lets the batch go; a refusal is journalled ("algorithmRefused") as the terminal would report it.
    bool bCheckAuthority(const std::vector<qpservice::CCodeOrderParam>& records, int strategyType, const QString& text);
};

class CAlgorithmHelpDialog
{
public:
    // Offers help on the algorithmic orders of the records (journalled, never modal).
    static void tryHelp(const std::vector<qpservice::CCodeOrderParam>& records);
    static void doHelp();
};

} // namespace TC
