#pragma once

#include <string>

namespace qpservice {

// The instrument key of a market and a code, whichever form the code comes in: a bare instrument identifier
// ("IF2412") or a stock code that already carries its market ("IF2412.CFFEX"). Both give "IF2412.CFFEX", so
// records filled from the catalogue's stock code and records filled from the instrument identifier compare equal.
std::string instrumentKey(const std::string& market, const std::string& code);

} // namespace qpservice
