/*
 * Runs NameMatches over a table of reported name, wanted name and expected result, each row as a
 * test of its own.
 */
#include "taskend/NameMatch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace Taskend {
namespace {

struct MatchCase {
    std::string reported;
    std::string name;
    bool matches;
};

// GoogleTest finds this by its name and prints the row's texts with it.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << "reported=" << c.reported << " name=" << c.name; }

class NameMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(NameMatchTest, MatchesFileNamePartOrWholeNameFoldingAsciiOnly) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(NameMatches(c.reported, c.name), c.matches)
        << "reported \"" << c.reported << "\" name \"" << c.name << "\"";
}

// "app/Marlune" fails because it is neither the whole name nor the file-name part. The bytes of
// "ä" and "Ä" lie outside a to z and are not folded, so "MäRLUNE" matches "Märlune" but "MÄrlune"
// does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameMatchTest,
    ::testing::Values(
        MatchCase{"/opt/app/Marlune", "Marlune", true}, MatchCase{"/opt/app/marlune", "MARLUNE", true},
        MatchCase{"/opt/app/Marlune", "/OPT/APP/marlune", true}, MatchCase{"Marlune", "marlune", true},
        MatchCase{"/opt/app/Marlune", "/opt/other/Marlune", false}, MatchCase{"Marlune", "/opt/app/Marlune", false},
        MatchCase{"/opt/app/Marlune", "app/Marlune", false}, MatchCase{"/opt/app/Marlune", "Marl", false},
        MatchCase{"/opt/app/Marlune.bin", "Marlune", false}, MatchCase{"/opt/app/Märlune", "MäRLUNE", true},
        MatchCase{"/opt/app/Märlune", "MÄrlune", false}, MatchCase{"/opt/app/Märlune", "/opt/app/MÄrlune", false},
        MatchCase{"/opt/app/Marlune", "", false}, MatchCase{"/opt/app/", "", false}, MatchCase{"", "", false}));

}  // namespace
}  // namespace Taskend
