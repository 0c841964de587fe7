#pragma once
// Waits are timed in seconds; a monotonic clock keeps
// waits and elapsed times true across midnight.
namespace platform {

// Seconds on a monotonic clock (arbitrary origin), with sub-second precision.
double seconds();

}  // namespace platform
