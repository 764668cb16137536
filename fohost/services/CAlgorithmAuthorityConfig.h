#pragma once

#include "fohost/records/CCodeOrderParam.h"

#include <QString>
#include <vector>

namespace TC {

class CAlgorithmAuthorityConfig
{
public:
    static CAlgorithmAuthorityConfig* instance();
    // True lets the batch go; the installed back end decides and reports a refusal.
    bool bCheckAuthority(const std::vector<qpservice::CCodeOrderParam>& records, int strategyType, const QString& text);
};

class CAlgorithmHelpDialog
{
public:
    // Offers help on the algorithmic orders of the records, through the installed back end (never modal).
    static void tryHelp(const std::vector<qpservice::CCodeOrderParam>& records);
    static void doHelp();
};

} // namespace TC
