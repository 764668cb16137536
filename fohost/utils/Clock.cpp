/*
 * Reads steady_clock and converts its time since its own epoch into fractional milliseconds.
 */
#include "fohost/utils/Clock.h"

#include <chrono>

namespace utils {

double clockMSec()
{
    const auto sinceOrigin = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(sinceOrigin).count();
}

} // namespace utils
