/*
 * Tests how times are built, formatted and compared in days, in a fixed zone with summer time so
 * that the expected texts hold on any machine. The fixture replaces TZ before each test and puts
 * the old setting back afterwards, calling tzset each time so that the C library takes the change
 * over.
 */
#include "zorvik/base/TimeUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

using namespace Zorvik;

namespace {

// Runs the tests in a zone with summer time, whatever the machine's zone is.
class TimeUtils : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied at once, because setenv may invalidate the pointer from getenv. hadTz_ keeps an
        // unset variable apart from an empty one, since the two are restored differently.
        saved_ = tz != nullptr ? tz : "";
        hadTz_ = tz != nullptr;
        // A POSIX rule whose sign is reversed: CET-1 is one hour ahead of UTC. Summer time runs
        // from the last Sunday in March to the last Sunday in October.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
    }
    void TearDown() override {
        if (hadTz_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::string saved_;
    bool hadTz_ = false;
};

TEST_F(TimeUtils, TextForms) {
    TimeRecord t = MakeTime(2010, 11, 10, 8, 5, 9);
    EXPECT_EQ(FormatDateTime(t), "2010-11-10 08:05:09");
    EXPECT_EQ(FormatDateTimeSep(t), "2010-11-10 08:05:09");
    EXPECT_EQ(FormatDate(t), "2010-11-10");
    // No time is passed in, so only the length can be checked: four digits for the year and two
    // for each of five other fields.
    EXPECT_EQ(FormatDateTimeCompact().size(), 14u);

    TimeRecord copy;
    CopyDateTime(copy, t);
    EXPECT_EQ(copy.seconds, t.seconds);
    EXPECT_EQ(FormatDateTime(TimeRecordOf(t.seconds)), "2010-11-10 08:05:09");
}

TEST_F(TimeUtils, MakeTimeReplacesAndRollsOver) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* text;
    };
    // A field outside its own range is replaced first: month 13 and day 0 become 1, hour 25
    // becomes 0, year 1800 becomes 1900. Fields within range that form no real time then roll
    // over: 23:60:60 is 24:01:00, so 00:01:00 on the next day.
    const Case cases[] = {
        {2010, 13, 0, 25, 61, 61, "2010-01-01 00:00:00"},  // every field out of range
        {1800, 5, 5, 5, 5, 5, "1900-05-05 05:05:05"},
        {2010, 4, 31, 0, 0, 0, "2010-05-01 00:00:00"},    // 31 April
        {2010, 12, 31, 24, 0, 0, "2011-01-01 00:00:00"},  // 24:00 rolls over
        {2010, 1, 1, 23, 60, 60, "2010-01-02 00:01:00"},
        {2024, 3, 31, 2, 30, 0, "2024-03-31 03:30:00"},  // hour skipped by summer time
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDateTime(MakeTime(c.y, c.mo, c.d, c.h, c.mi, c.s)), c.text) << c.text;
}

TEST_F(TimeUtils, DaysBetweenCountsCalendarDays) {
    struct Case {
        TimeRecord a, b;
        int days;
    };
    // Dates are compared, not elapsed time: two minutes across midnight make 1 day, almost 24
    // hours within one date make 0. The spring case lasts only 47 hours and still gives 2, where
    // whole 24-hour periods would give 1. The last case is 1 + 31 + 29 = 61.
    const Case cases[] = {
        {MakeTime(2010, 11, 10, 23, 59, 0), MakeTime(2010, 11, 11, 0, 1, 0), 1},
        {MakeTime(2010, 11, 10, 0, 0, 0), MakeTime(2010, 11, 10, 23, 59, 59), 0},
        {MakeTime(2010, 11, 11, 0, 1, 0), MakeTime(2010, 11, 10, 23, 59, 0), 1},  // order
        {MakeTime(2024, 3, 30, 12, 0, 0), MakeTime(2024, 4, 1, 12, 0, 0), 2},     // spring forward
        {MakeTime(2024, 10, 26, 0, 0, 0), MakeTime(2024, 10, 28, 0, 0, 0), 2},    // fall back
        {MakeTime(2024, 3, 21, 0, 0, 0), MakeTime(2024, 3, 31, 23, 0, 0), 10},
        {MakeTime(2023, 12, 31, 0, 0, 0), MakeTime(2024, 3, 1, 0, 0, 0), 61},  // leap year
    };
    for (const Case& c : cases) EXPECT_EQ(DaysBetween(c.a, c.b), c.days) << FormatDate(c.a) << " " << FormatDate(c.b);
}

TEST_F(TimeUtils, TickCountMovesForward) {
    uint32_t a = GetTickCount();
    uint32_t b = GetTickCount();
    EXPECT_LT(b - a, 1000u);  // unsigned difference stays right across the wrap
}

}  // namespace
