#pragma once

#include "fohost/backend/Backend.h"

namespace sim {

// The five parts of the simulated terminal's back end. Each answers from whichever terminal is current at the
// time of the call (CSimTerminal::current()), so tests may replace the terminal without reinstalling.
fohost::SBackend simBackend();

// Installs simBackend() when no back end is installed yet. The simulated terminal calls it when one is made
// current or first used, which makes it the default back end of the sample terminal, the runner and the tests.
void installSimBackendIfNone();

} // namespace sim
