#pragma once

namespace utils {

// Milliseconds on a monotonic clock with an arbitrary origin; only differences of two
// readings mean anything.
double clockMSec();

} // namespace utils
