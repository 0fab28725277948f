/*
 * Formats into a 512-byte buffer, cutting longer text, and hands it to syslog as an argument,
 * never as the format.
 */
#include "converter/CLog.h"

#include <cstdarg>
#include <cstdio>
#include <syslog.h>

namespace Convexa {

void CLog::Error(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    syslog(LOG_ERR, "Convexa: %s", line);
}

}  // namespace Convexa
