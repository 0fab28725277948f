// Date-time texts from peers brought to the stored form, or refused.

#include "service/handlers/DateText.h"

#include <gtest/gtest.h>

// Runs a table of texts through DateText::Normalise and checks its result and its output. Slashes,
// single digits, outer blanks and missing seconds or time are accepted, so "2010/1/5 8:0:9" gives
// "2010-01-05 08:00:09". A "T" between date and time, a lone hour and February 29 outside a leap
// year are refused.
TEST(DateText, NormalisesWhatPeersWriteAndRefusesTheRest) {
    struct Case {
        const char* text;
        const char* expected;  // "" when refused
    } cases[] = {
        {"2010-11-10 08:05:09", "2010-11-10 08:05:09"},
        {"2010/1/5 8:0:9", "2010-01-05 08:00:09"},
        {" 2010-01-05 08:30 ", "2010-01-05 08:30:00"},
        {"2010-01-05", "2010-01-05 00:00:00"},
        {"2012-02-29 23:59:59", "2012-02-29 23:59:59"},
        {"2011-02-29 00:00:00", ""},
        {"2010-13-01 00:00:00", ""},
        {"2010-01-05 24:00:00", ""},
        {"2010-01-05 08:60:00", ""},
        {"2010-01-05 08", ""},
        {"2010-01-05T08:00:00", ""},
        {"2010-01-05 08:00:00' OR '1'='1", ""},
        {"", ""},
        {"abc", ""},
        {"-1", ""},
        {"2010--10", ""},
        {"  2010-1-5  ", "2010-01-05 00:00:00"},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        bool ok = Service::DateText::Normalise(c.text, out);
        // An empty expected text can mark refusal because an accepted date is never empty. On
        // refusal the output must keep its preset value.
        EXPECT_EQ(ok, *c.expected != '\0') << c.text;
        EXPECT_EQ(out, ok ? c.expected : "untouched") << c.text;
    }
    EXPECT_EQ(Service::DateText::NormaliseOrKeep("2010/1/5 8:00:00"), "2010-01-05 08:00:00");
    EXPECT_EQ(Service::DateText::NormaliseOrKeep("soon"), "soon");
}
