#pragma once

#include <string>

namespace utils {

// The instrument key the terminal's widgets take as a stock code: "CODE.MARKET",
// e.g. ybStockKey("CFFEX", "IF2412") == "IF2412.CFFEX". A code that already carries its
// market (the catalogue's stock code "IF2412.CFFEX") is its own key; with an empty market
// the key is the code alone.
std::string ybStockKey(const std::string& market, const std::string& code);

} // namespace utils
