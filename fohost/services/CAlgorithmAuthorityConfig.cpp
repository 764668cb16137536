/*
 * Routes algorithmic-order authority checks and help requests to the installed trading back end;
 * the config is a function-local static singleton, and help goes out under the action names
 * "tryHelp" and "doHelp", the latter with an empty record list.
 */
#include "fohost/services/CAlgorithmAuthorityConfig.h"

#include "fohost/backend/Backend.h"

namespace TC {

CAlgorithmAuthorityConfig* CAlgorithmAuthorityConfig::instance()
{
    static CAlgorithmAuthorityConfig config;
    return &config;
}

bool CAlgorithmAuthorityConfig::bCheckAuthority(const std::vector<qpservice::CCodeOrderParam>& records, int strategyType,
                                                const QString& text)
{
    return fohost::trading()->checkAlgorithmAuthority(records, strategyType, text);
}

void CAlgorithmHelpDialog::tryHelp(const std::vector<qpservice::CCodeOrderParam>& records)
{
    fohost::trading()->algorithmHelp(QStringLiteral("tryHelp"), records);
}

void CAlgorithmHelpDialog::doHelp()
{
    fohost::trading()->algorithmHelp(QStringLiteral("doHelp"), {});
}

} // namespace TC
