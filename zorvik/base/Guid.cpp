/*
 * Fills 16 bytes from the kernel's random source and prints them in groups; no version or variant
 * bits are set.
 */
#include "zorvik/base/Guid.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace Zorvik {

std::string NewGuidString() {
    unsigned char b[16];
    size_t got = 0;
    // getrandom may deliver fewer bytes or be interrupted by a signal, so the loop continues until
    // all are filled.
    while (got < sizeof b) {
        ssize_t n = getrandom(b + got, sizeof b - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::string();
        }
        got += static_cast<size_t>(n);
    }
    // The first byte is widened before the shift, since 0x80 or more would overflow an int.
    unsigned long data1 = (static_cast<unsigned long>(b[0]) << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    unsigned data2 = (b[4] << 8) | b[5];
    unsigned data3 = (b[6] << 8) | b[7];
    char text[40];
    std::snprintf(text, sizeof text, "{%08lX-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3, b[8],
                  b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

}  // namespace Zorvik
