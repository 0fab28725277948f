// The playback window's wait box driven without the window: a step runs
// inside the box until the answer comes, a step started meanwhile runs at
// once, and a box turned off runs its steps straight away.

#include "client/core/tests/CoreTestSupport.h"

#include "client/playback/Unit_VOD_WaitBox.h"

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

TEST(WaitBoxTest, AStepWaitsInTheBoxUntilTheAnswer) {
    EnsureApp();
    TVODWaitBox wait;
    wait.LingerMs = 0;
    std::vector<std::string> steps;
    wait.Run(
        [&] {
            steps.push_back(wait.Open() ? "search in the box" : "search outside");
            // A quick-picture request while the search waits does not open a second box.
            wait.Run([&] { steps.push_back("quick picture"); }, "快照中");
            wait.Answered();
        },
        "搜索中");
    EXPECT_FALSE(wait.Open());
    EXPECT_EQ(steps, (std::vector<std::string>{"search in the box", "quick picture"}));
    wait.Answered();  // a late answer finds no box
}

TEST(WaitBoxTest, TurnedOffItRunsTheStepAtOnce) {
    TVODWaitBox wait;
    wait.Enabled = false;
    bool inBox = true;
    wait.Run([&] { inBox = wait.Open(); }, "搜索中");
    EXPECT_FALSE(inBox);
}
