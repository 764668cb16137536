#pragma once

// Kept for the suites that still include it by this name: the terminal of the tests is built in TerminalBuilder.h.

#include "TerminalBuilder.h"
