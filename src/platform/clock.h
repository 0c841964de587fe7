#pragma once
// The design times waits with seconds since midnight; a monotonic clock keeps
// waits and elapsed times true across midnight.
namespace platform {

// Seconds on a monotonic clock (arbitrary origin), with sub-second precision.
double seconds();

}  // namespace platform
