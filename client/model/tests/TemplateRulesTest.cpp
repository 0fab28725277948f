// The schedule templates' rules: the week string sent with a plan and the
// time ranges a template covers.

#include "client/model/Unit_Resource_Template.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace Client;

// A day whose template is "1" puts 0 in the week string; the others put their own position, 1 to
// 7. So the days 1, 2, 2, 1, 2, 2, 2 give "0230567".
TEST(WeekStringTest, EmptyTemplateDaysAreZero) {
    struct Case {
        std::array<std::string, 7> days;
        const char* week;
    } cases[] = {
        {{"2", "2", "2", "2", "2", "2", "2"}, "1234567"},
        {{"2", "3", "4", "5", "6", "1", "1"}, "1234500"},
        {{"1", "2", "2", "1", "2", "2", "2"}, "0230567"},
        {{"1", "1", "1", "1", "1", "1", "1"}, "0000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(WeekString(c.days), c.week);
}

// A range is HHMMHHMM with both ends included: "08001200" covers 800 and 1200, but not 759 or
// 1201.
TEST(TemplateTest, RangesMatchInclusiveAndOnlyTheFirstFour) {
    TTemplate t;
    t.TaskStr1 = "08001200";
    t.TaskStr2 = t.TaskStr3 = t.TaskStr4 = t.TaskStr5 = t.TaskStr6 = t.TaskStr7 = "00000000";
    struct Case {
        int hhmm;
        bool active;
    } cases[] = {{800, true}, {1200, true}, {1201, false}, {759, false}};
    for (const Case& c : cases) EXPECT_EQ(t.IsActiveAt(c.hhmm), c.active) << c.hhmm;

    // An empty first range does not end the search: 1330 is still found in the third.
    TTemplate skipFirst = t;
    skipFirst.TaskStr1 = "00000000";
    skipFirst.TaskStr3 = "13001400";
    EXPECT_TRUE(skipFirst.IsActiveAt(1330));

    // The fifth range would cover 1000, yet it does not count.
    TTemplate fifthOnly = skipFirst;
    fifthOnly.TaskStr3 = "00000000";
    fifthOnly.TaskStr5 = "00002400";
    EXPECT_FALSE(fifthOnly.IsActiveAt(1000));

    // Neither a malformed range nor one that ends before it starts matches; "12000800" does not
    // wrap past midnight.
    TTemplate broken = t;
    broken.TaskStr1 = "08:00-12";
    EXPECT_FALSE(broken.IsActiveAt(900));
    broken.TaskStr1 = "12000800";
    EXPECT_FALSE(broken.IsActiveAt(1000));
}
