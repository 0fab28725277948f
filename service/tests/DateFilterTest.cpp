// Date bounds brought to the stored "yyyy-mm-dd hh:nn:ss" form.

#include "service/handlers/DateFilter.h"

#include <gtest/gtest.h>

namespace {

// Runs a table of texts through DateFilter::Normalise and checks both its result and the text it
// writes. Accepted dates are padded and a missing time part becomes zero, so "2010/1/5 8:07" gives
// "2010-01-05 08:07:00". Impossible dates, an hour without minutes and trailing text are refused.
// NormaliseOrKeep hands back its input when that cannot be read.
TEST(DateFilter, AcceptsTheFormsPeersWriteAndRefusesTheRest)
{
    struct Case {
        const char* text;
        const char* normal;  // nullptr: refused
    } cases[] = {
        {"2010-11-10 08:05:09", "2010-11-10 08:05:09"},
        {"2010/1/5 8:07", "2010-01-05 08:07:00"},
        {"  2010-1-5  ", "2010-01-05 00:00:00"},
        {"2012-02-29 23:59:59", "2012-02-29 23:59:59"},
        {"2011-02-29 00:00:00", nullptr},
        {"2010-13-01 00:00:00", nullptr},
        {"2010-11-10 24:00:00", nullptr},
        {"2010-11-10 08:60", nullptr},
        {"2010-11-10 8", nullptr},
        {"2010-11-10 08:05:09' OR '1'='1", nullptr},
        {"-1", nullptr},
        {"", nullptr},
        {"x", nullptr},
        {"2010--10", nullptr},
    };
    for (const Case& c : cases) {
        // The preset value shows that a refused text leaves the output as it was.
        std::string out = "untouched";
        bool ok = Service::DateFilter::Normalise(c.text, out);
        EXPECT_EQ(ok, c.normal != nullptr) << c.text;
        EXPECT_EQ(out, c.normal != nullptr ? c.normal : "untouched") << c.text;
    }
    EXPECT_EQ(Service::DateFilter::NormaliseOrKeep("2010/1/5"), "2010-01-05 00:00:00");
    EXPECT_EQ(Service::DateFilter::NormaliseOrKeep("yesterday"), "yesterday");
}

}  // namespace
