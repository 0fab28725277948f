/*
 * Checks SelectTargets on a fixed process list with made-up pids and user ids, so no process is
 * signalled.
 */
#include "taskend/ProcessKiller.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace Taskend {
namespace {

constexpr pid_t kSelf = 40;
constexpr uid_t kOwner = 1000;

// Pid 40 has a matching name and the right owner, so its pid alone keeps it out.
const std::vector<ProcessEntry> kEntries = {
    {10, kOwner, "/opt/a/Marlune"},    {20, 1001, "/opt/a/Marlune"},  // another user's client
    {30, kOwner, "Marlune"},                                          // link unreadable: first argument
    {kSelf, kOwner, "/opt/a/Marlune"}, {50, kOwner, "/opt/b/Marlune"},
    {60, kOwner, "/opt/a/Other"},      {70, kOwner, ""},  // kernel thread
};

struct SelectCase {
    std::string name;
    std::vector<pid_t> targets;
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << "name=" << c.name; }

class SelectTargetsTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectTargetsTest, SkipsItselfAndOtherUsers) {
    const SelectCase& c = GetParam();
    EXPECT_EQ(SelectTargets(kEntries, c.name, kSelf, kOwner), c.targets) << "name \"" << c.name << "\"";
}

// "MARLUNE" leaves out 20 for its owner and 40 as the tool itself. The full path leaves just 10,
// since 30 reports no folder and 50 lies in another one.
INSTANTIATE_TEST_SUITE_P(Cases, SelectTargetsTest,
                         ::testing::Values(SelectCase{"MARLUNE", {10, 30, 50}}, SelectCase{"/opt/a/Marlune", {10}},
                                           SelectCase{"other", {60}}, SelectCase{"Unknown", {}}, SelectCase{"", {}}));

}  // namespace
}  // namespace Taskend
