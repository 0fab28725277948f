/*
 * Reads the local time into a LocalClock, keeping its default values on failure.
 */
#include "service/alarm/LocalClock.h"

#include <ctime>

namespace Service::Alarm {

LocalClock ReadLocalClock() {
    LocalClock clock;
    time_t now = time(nullptr);
    struct tm local {};
    if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr) return clock;
    // The C library counts Sunday as 0; here it becomes 7.
    clock.weekday = local.tm_wday == 0 ? 7 : local.tm_wday;
    clock.hour = local.tm_hour;
    clock.minute = local.tm_min;
    return clock;
}

}  // namespace Service::Alarm
