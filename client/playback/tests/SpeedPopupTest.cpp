// The speed pop-up driven without the window: it opens only over a pane
// that plays and is not paused, above the cursor with the pane's level
// marked, and the level chosen goes to the current pane.

#include "client/playback/tests/PlaybackTestSupport.h"

#include "client/playback/Unit_Form_RePlay_PlaySpeed.h"
#include "client/playback/Unit_VOD_RePlayModule.h"
#include "client/playback/Unit_VOD_Speed.h"
#include "client/playback/Unit_VOD_SpeedPopup.h"

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

struct Speed : PaneFixture {
    TVODContext* Pane() { return module->Panes.Current(); }

    QWidget owner;
    TVODSpeedPopup speed{module->Panes, owner};
};

}  // namespace

TEST(SpeedPopupTest, OpensOnlyOverAPlayingPane) {
    struct Case {
        const char* what;
        bool playing, paused;
        bool opens;
    };
    const Case cases[] = {{"idle", false, false, false}, {"paused", true, true, false}, {"playing", true, false, true}};
    for (const Case& c : cases) {
        Speed s;
        if (c.playing) {
            ASSERT_TRUE(s.Pane()->PlayFile(s.File()));
        }
        s.Pane()->Play.Paused = c.paused;
        s.Pane()->Play.SpeedLevel = 1;
        s.speed.Open(QPoint(500, 400), 28);
        ASSERT_EQ(s.speed.Popup() != nullptr, c.opens) << c.what;
        if (!c.opens) continue;
        EXPECT_TRUE(s.speed.Popup()->isVisible());
        EXPECT_EQ(s.speed.Popup()->pos(), QPoint(500 - (TForm_RePlay_PlaySpeed::kWidth - 28) / 2, 400 - 180));
        EXPECT_EQ(s.speed.Popup()->MarkerTop(), TVODSpeed::TopOfLevel(1));
    }
}

TEST(SpeedPopupTest, TheChosenLevelGoesToTheCurrentPane) {
    Speed s;
    ASSERT_TRUE(s.Pane()->PlayFile(s.File()));
    s.Pane()->Play.SpeedLevel = 1;
    s.calls.clear();
    s.speed.Choose(2);  // from twice to four times: one step
    EXPECT_EQ(s.Pane()->Play.SpeedLevel, 2);
    EXPECT_EQ(s.Commands(), std::vector<std::string>{"VOD_SetPlaySpeed"});
    s.calls.clear();
    s.speed.Choose(2);  // the level it has already
    EXPECT_TRUE(s.calls.empty());
    // The pop-up opened again shows the level the pane has now.
    s.speed.Open(QPoint(0, 200), 28);
    EXPECT_EQ(s.speed.Popup()->MarkerTop(), TVODSpeed::TopOfLevel(2));
}
