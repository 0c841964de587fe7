#pragma once
// The whole program state that outlives a window: the program-wide variables.
#include "shared/globals.h"

namespace program_state {

// Puts every program-wide variable back to its start value (window tests run
// it before each test).
inline void reset() { g::reset(); }

}  // namespace program_state
