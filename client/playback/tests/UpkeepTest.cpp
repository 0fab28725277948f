// The playback upkeep driven without the window: a pane that has played to
// its end is stopped, the refresh waits while the client closes, nothing
// runs while the main window switches modules or a tick already runs.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/playback/Unit_VOD_Upkeep.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

struct Upkeep : PaneFixture {
    Upkeep() {
        upkeep.Refresh = [this] { ++refreshed; };
    }
    // Panes 0 and 1 play, pane 0 at its end and pane 1 half way.
    void PlayTwo() {
        for (int i : {0, 1}) ASSERT_TRUE(module->Panes.Items(i)->PlayFile(File()));
        module->Panes.Items(0)->Play.Position = 100;
        module->Panes.Items(1)->Play.Position = 50;
        calls.clear();
    }

    QObject owner;
    TVODUpkeep upkeep{*module, owner};
    int refreshed = 0;
};

}  // namespace

TEST(UpkeepTest, StopsPanesAtTheirEndAndRefreshesUnlessTheClientCloses) {
    struct Case {
        const char* what;
        bool switching, closing;
        bool stopped;
        int refreshed;
    };
    const Case cases[] = {
        {"open", false, false, true, 1},
        {"closing", false, true, true, 0},
        {"switching modules", true, false, false, 0},
    };
    for (const Case& c : cases) {
        Upkeep u;
        u.PlayTwo();
        u.info->ModuleSwitching = c.switching;
        u.info->Closing = c.closing;
        u.upkeep.Tick();
        EXPECT_EQ(!u.module->Panes.Items(0)->Play.Playing, c.stopped) << c.what;
        EXPECT_EQ(u.Commands(), c.stopped ? std::vector<std::string>{"VOD_StopPlay"} : std::vector<std::string>{})
            << c.what;
        EXPECT_TRUE(u.module->Panes.Items(1)->Play.Playing) << c.what;
        EXPECT_EQ(u.refreshed, c.refreshed) << c.what;
        u.info->ModuleSwitching = false;
        u.info->Closing = false;
    }
}

TEST(UpkeepTest, ATickDuringATickIsSkippedAndStopEndsTheTicks) {
    Upkeep u;
    u.upkeep.Refresh = [&] {
        ++u.refreshed;
        u.upkeep.Tick();
    };
    u.upkeep.Tick();
    EXPECT_EQ(u.refreshed, 1);

    auto* timer = u.owner.findChild<QTimer*>("Timer_Signal");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 500);
    u.upkeep.Stop();
    EXPECT_FALSE(timer->isActive());
}
