#pragma once
// Date and time records and their text forms. Every function runs on any
// thread and returns a neutral value (empty text, 0) when something fails.

#include <cstdint>
#include <ctime>
#include <string>

namespace Zorvik {

// One instant: seconds since 1970-01-01 00:00 UTC, and the same instant
// broken down in local time (tm_mon 0-11, tm_year since 1900).
struct TimeRecord {
    time_t seconds = 0;
    struct tm local {};
};

// Milliseconds of a monotonic clock, wrapping at 2^32; compare two ticks by
// unsigned subtraction (now - then).
uint32_t GetTickCount();

void GetLocalNow(TimeRecord& record);
// The record of a given instant.
TimeRecord TimeRecordOf(time_t seconds);
void CopyDateTime(TimeRecord& target, const TimeRecord& source);
// Local date and time from its fields (month 1-12). A year below 1900 counts
// as 1900; a month outside 1-12, a day outside 1-31 count as 1; an hour
// outside 0-24, a minute or second outside 0-60 count as 0; the rest rolls
// over (31 April is 1 May, 24:00 the next day).
TimeRecord MakeTime(int year, int month, int day, int hour, int minute, int second);

// "2010-11-10"
std::string FormatDate(const TimeRecord& record);
// "2010-11-10 08:05:09"
std::string FormatDateTime(const TimeRecord& record);
std::string FormatDateTimeSep(const TimeRecord& record);
// The current local time as 14 digits, "20101110080509".
std::string FormatDateTimeCompact();
// Whole calendar days between the local dates of a and b (never negative);
// counted on the calendar, so a change to or from summer time loses no day.
int DaysBetween(const TimeRecord& a, const TimeRecord& b);

}  // namespace Zorvik
