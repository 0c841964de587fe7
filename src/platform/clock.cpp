/*
 * Reads a steady clock as fractional seconds for timing waits.
 */
#include "platform/clock.h"

#include <chrono>

namespace platform {

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
