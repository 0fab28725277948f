// The live view's hot keys without the window: pan-tilt on the arrows,
// layouts, full screen and the Alt keys on the selected pane.

#include "client/liveview/tests/LiveTrees.h"

#include "client/liveview/Unit_Handler_PTZPanel.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RealPlayKeys.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

class RealPlayKeysTest : public ::testing::Test {
protected:
    RealPlayKeysTest() {
        TakePopups();
        keys.FullScreen = [this] { ++fullScreens; };
        keys.SetLayout = t.trees.SetLayout;
    }
    ~RealPlayKeysTest() override { TakePopups(); }

    TRTVContext& Pane(int i) { return *t.panes.Items(i); }
    void PlayConnected(int i, const char* channel) { t.PlayConnected(i, channel); }

    LiveFixture f;
    LiveTrees t{f};
    TPTZPanel ptz{*f.Info, [this] { return t.panes.SelectedPane(); }};
    TRealPlayKeys keys{*f.Info, t.panes, t.trees, ptz};
    int fullScreens = 0;
};

TEST_F(RealPlayKeysTest, HotKeys) {
    PlayConnected(0, "C1");
    f.Sent.clear();
    EXPECT_TRUE(keys.Down(Qt::Key_Left, Qt::NoModifier));
    EXPECT_TRUE(keys.Up(Qt::Key_Left));
    ASSERT_EQ(f.Names(), (std::vector<std::string>{"RTV_PTZTurn", "RTV_PTZTurn"}));
    EXPECT_EQ(f.Sent[0].Value("PTZKind"), "2");
    EXPECT_EQ(f.Sent[1].Value("PTZState"), "1");
    EXPECT_TRUE(keys.Down(Qt::Key_5, Qt::ControlModifier));
    EXPECT_EQ(t.panes.LayoutMode, 9);
    EXPECT_FALSE(keys.Down(Qt::Key_5, Qt::NoModifier));
    EXPECT_TRUE(keys.Down(Qt::Key_Q, Qt::AltModifier));
    EXPECT_TRUE(Pane(0).Play->SoundOn);
    // Without the snapshot right Alt+P does nothing.
    f.Grant("C1", "1|1|0|1|1|1|1|1|1");
    f.Sent.clear();
    keys.Down(Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(f.Sent.empty());
    keys.Down(Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(Pane(0).Play->Playing);
}

TEST_F(RealPlayKeysTest, EscapeLeavesFullScreenOnlyWhileItIsOn) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool fullScreen, taken;
        int switches;
    } cases[] = {{Qt::Key_Escape, Qt::NoModifier, false, false, 0},
                 {Qt::Key_Escape, Qt::NoModifier, true, true, 1},
                 {Qt::Key_0, Qt::ControlModifier, false, true, 1},
                 {Qt::Key_0, Qt::NoModifier, false, false, 0}};
    for (const Case& c : cases) {
        fullScreens = 0;
        f.Info->FullScreen = c.fullScreen;
        EXPECT_EQ(keys.Down(c.key, c.modifiers), c.taken) << c.key;
        EXPECT_EQ(fullScreens, c.switches) << c.key;
    }
}

// The window's key events: nothing while the settings turn hot keys off; a
// held arrow sends one start and one stop, whatever the key repeat sends
// between (here presses alone, then a release and press pair of one time).
TEST_F(RealPlayKeysTest, AHeldArrowTurnsOnceAndOnlyWithHotKeysOn) {
    PlayConnected(0, "C1");
    f.Sent.clear();
    auto take = [&](QEvent::Type type, uint64_t ms, int code = Qt::Key_Left) {
        QKeyEvent event(type, code, Qt::NoModifier);
        event.setTimestamp(ms);
        return keys.Take(event);
    };
    f.Info->IniFile.HotKey_IsEnable = false;
    EXPECT_FALSE(take(QEvent::KeyPress, 100));
    EXPECT_FALSE(take(QEvent::KeyRelease, 200));
    EXPECT_TRUE(f.Sent.empty());

    f.Info->IniFile.HotKey_IsEnable = true;
    for (uint64_t ms : {300, 960, 1000}) EXPECT_TRUE(take(QEvent::KeyPress, ms));
    take(QEvent::KeyRelease, 1040);
    take(QEvent::KeyPress, 1040);
    take(QEvent::KeyRelease, 2500);
    ASSERT_EQ(f.Names(), (std::vector<std::string>{"RTV_PTZTurn"}));
    EXPECT_EQ(f.Sent[0].Value("PTZState"), "0");
    keys.Held().Settle();
    ASSERT_EQ(f.Names(), (std::vector<std::string>{"RTV_PTZTurn", "RTV_PTZTurn"}));
    EXPECT_EQ(f.Sent[1].Value("PTZKind"), "2");
    EXPECT_EQ(f.Sent[1].Value("PTZState"), "1");

    // A held Ctrl+5 sets its layout once; a key that is no hot key is left.
    QKeyEvent layout(QEvent::KeyPress, Qt::Key_5, Qt::ControlModifier);
    layout.setTimestamp(3000);
    EXPECT_TRUE(keys.Take(layout));
    t.panes.Layout(1, 0);
    layout.setTimestamp(3660);
    EXPECT_TRUE(keys.Take(layout));
    EXPECT_EQ(t.panes.LayoutMode, 1) << "the repeat set the layout again";
    EXPECT_FALSE(take(QEvent::KeyPress, 4000, Qt::Key_A));
}

TEST_F(RealPlayKeysTest, SceneNeedsAPlayingPane) {
    t.panes.SelectPane(0);
    // Nothing plays: no scene can be saved.
    bool sceneAsked = false;
    t.dialogs.SceneAdd = [&](TRTVContextList&) { return sceneAsked = true; };
    keys.Down(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(PopupShown("没有通道在播放,不能保存场景"));
    EXPECT_FALSE(sceneAsked);
    PlayConnected(0, "C1");
    keys.Down(Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(sceneAsked);
    EXPECT_TRUE(PopupShown("保存成功"));
}

}  // namespace
