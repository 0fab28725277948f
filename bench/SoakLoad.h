#pragma once
// The long soak of the request path: connections in changing numbers (16 to
// 256) send a mix of real requests (logins, heartbeats, retrieves, adds and
// removes, paged logs, unknown and empty names), pipeline requests, abandon
// requests by closing before the answer, send blocks that are no frame, and
// reconnect all the time. Every answer is checked against its request (frame
// number, answer code). Built with AddressSanitizer or ThreadSanitizer, it is
// how heap and thread faults of the request path are hunted; a report of each
// phase goes to standard error.

#include <cstdint>

namespace Bench {

struct SoakSettings {
    int port = 0;
    double minutes = 10;
    double phaseSeconds = 20;  // each phase holds one connection count
    uint32_t seed = 1;
};

// Returns the number of answers that were wrong or missing (0 when the
// service answered everything it was asked, as asked).
long RunSoak(const SoakSettings& settings);

}  // namespace Bench
