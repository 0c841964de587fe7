#pragma once
// The whole program state that outlives a window: the program-wide variables
// and the interfaces of the subsystems still to come.
#include "shared/globals.h"
#include "shared/upcoming.h"

namespace program_state {

// Puts every program-wide variable back to its start value and every
// interface back to its default (window tests run it before each test).
inline void reset() {
    g::reset();
    upcoming::reset();
}

}  // namespace program_state
