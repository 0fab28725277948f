// Error lines of the library. The library lives in a host's process, so it
// writes to the system log rather than to the host's terminal.
#pragma once

namespace Convexa {

class CLog {
public:
    // Any thread. printf-style text, one line.
    static void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

}  // namespace Convexa
