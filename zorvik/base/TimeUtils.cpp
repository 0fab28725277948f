/*
 * Reads the clocks, converts between instants and local calendar fields, and prints them. Records
 * are built by TimeRecordOf, which MakeTime and GetLocalNow both end in, so the seconds and the
 * local fields describe the same instant. Day differences go through a serial day number taken
 * from the local date alone, without the time of day.
 */
#include "zorvik/base/TimeUtils.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace Zorvik {
namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12); a day
// beyond the month's end simply runs into the next month.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so the leap day falls at a year's end. For 2010-11-10: era 5,
    // yoe 10, doy 245 + 9 = 254, doe 3650 + 2 + 254 = 3906, and 730485 + 3906 - 719468 = 14923.
    y -= m <= 2 ? 1 : 0;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// An all-zero local part counts as 1 January 1900, because day 0 is raised to 1.
long long DayNumber(const struct tm& local) {
    int year = local.tm_year + 1900;
    int month = local.tm_mon + 1;
    int day = local.tm_mday;
    if (year < 1900) year = 1900;
    if (month < 1 || month > 12) month = 1;
    if (day < 1 || day > 31) day = 1;
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

// The pattern must take six ints with withTime and three without; the compiler cannot check it
// here.
std::string Format(const char* pattern, const struct tm& t, bool withTime) {
    char text[64];
    int n = withTime ? std::snprintf(text, sizeof text, pattern, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                                     t.tm_min, t.tm_sec)
                     : std::snprintf(text, sizeof text, pattern, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return n > 0 ? std::string(text) : std::string();
}

}  // namespace

uint32_t GetTickCount() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // The cast keeps the low 32 bits, which start over after about 49.7 days.
    return static_cast<uint32_t>(ms);
}

void GetLocalNow(TimeRecord& record) { record = TimeRecordOf(std::time(nullptr)); }

TimeRecord TimeRecordOf(time_t seconds) {
    TimeRecord record;
    record.seconds = seconds;
    // On failure the seconds are cleared as well, so no half-filled record gets out.
    if (localtime_r(&seconds, &record.local) == nullptr) record = TimeRecord();
    return record;
}

void CopyDateTime(TimeRecord& target, const TimeRecord& source) { target = source; }

TimeRecord MakeTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm t {};
    t.tm_year = (year < 1900 ? 1900 : year) - 1900;
    t.tm_mon = (month < 1 || month > 12 ? 1 : month) - 1;
    t.tm_mday = day < 1 || day > 31 ? 1 : day;
    t.tm_hour = hour < 0 || hour > 24 ? 0 : hour;
    t.tm_min = minute < 0 || minute > 60 ? 0 : minute;
    t.tm_sec = second < 0 || second > 60 ? 0 : second;
    // A negative value makes mktime work out itself whether summer time applies on that date.
    t.tm_isdst = -1;
    time_t seconds = mktime(&t);
    if (seconds == static_cast<time_t>(-1)) return TimeRecord();
    return TimeRecordOf(seconds);
}

std::string FormatDate(const TimeRecord& record) { return Format("%04d-%02d-%02d", record.local, false); }

std::string FormatDateTime(const TimeRecord& record) { return FormatDateTimeSep(record); }

std::string FormatDateTimeSep(const TimeRecord& record) {
    return Format("%04d-%02d-%02d %02d:%02d:%02d", record.local, true);
}

std::string FormatDateTimeCompact() {
    TimeRecord now;
    GetLocalNow(now);
    return Format("%04d%02d%02d%02d%02d%02d", now.local, true);
}

int DaysBetween(const TimeRecord& a, const TimeRecord& b) {
    return static_cast<int>(std::llabs(DayNumber(a.local) - DayNumber(b.local)));
}

}  // namespace Zorvik
