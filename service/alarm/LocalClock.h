#pragma once
// The service's local clock as the alarm plans read it: weekday (Monday 1
// to Sunday 7), hour and minute. Tests hand the lists a clock of their own.

#include <functional>

namespace Service::Alarm {

struct LocalClock {
    int weekday = 7;
    int hour = 0;
    int minute = 0;
};

using ClockSource = std::function<LocalClock()>;

// Any thread. Sunday (7) at 00:00 when the local time cannot be read.
LocalClock ReadLocalClock();

}  // namespace Service::Alarm
