#pragma once

#include <string>

namespace fo {

// A price or a quantity as FIX writes it: fixed notation, never an exponent, at most six decimals, trailing zeros
// dropped, and no negative zero.
std::string fixDecimal(double value);

} // namespace fo
