/*
 * Converts between time_t and local date-time texts. Both writers share Format, and ParseTime
 * reads back what either of them writes.
 */
#include "plugins/sim/SimTime.h"

#include <cstdio>

namespace Plugins::Sim {
namespace {

std::string Format(std::time_t when, const char* format) {
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, format, &parts);
    return text;
}

}  // namespace

std::string FormatTime(std::time_t when) { return Format(when, "%Y-%m-%d %H:%M:%S"); }

std::string CompactTime(std::time_t when) { return Format(when, "%Y%m%d%H%M%S"); }

std::optional<std::time_t> ParseTime(const std::string& text) {
    std::tm parts{};
    int consumed = 0;
    char sep1 = 0, sep2 = 0;
    // Fourteen digits have no separators, so fixed field widths split them: 20261217101010 becomes
    // 2026, 12, 17, 10, 10, 10. Other texts must use the same separator twice, and consumed has to
    // equal the length, which rejects anything trailing.
    if (text.size() == 14 && text.find_first_not_of("0123456789") == std::string::npos) {
        if (std::sscanf(text.c_str(), "%4d%2d%2d%2d%2d%2d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                        &parts.tm_hour, &parts.tm_min, &parts.tm_sec) != 6)
            return std::nullopt;
    } else if (std::sscanf(text.c_str(), "%d%c%d%c%d %d:%d:%d%n", &parts.tm_year, &sep1, &parts.tm_mon, &sep2,
                           &parts.tm_mday, &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &consumed) != 8 ||
               consumed != static_cast<int>(text.size()) || sep1 != sep2 || (sep1 != '-' && sep1 != '/')) {
        return std::nullopt;
    }
    if (parts.tm_mon < 1 || parts.tm_mon > 12 || parts.tm_mday < 1 || parts.tm_mday > 31 || parts.tm_hour > 23 ||
        parts.tm_min > 59 || parts.tm_sec > 60 || parts.tm_year < 1970)
        return std::nullopt;
    // tm counts years from 1900 and months from 0, so 2026-12 is stored as 126 and 11.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // Lets mktime work out whether daylight saving time applies on that date.
    parts.tm_isdst = -1;
    std::time_t when = std::mktime(&parts);
    if (when == static_cast<std::time_t>(-1)) return std::nullopt;
    return when;
}

}  // namespace Plugins::Sim
