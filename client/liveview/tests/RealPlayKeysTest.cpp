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

TEST_F(RealPlayKeysTest, WindowKeysNeedTheSettingAndNoRepeat) {
    struct Case {
        bool enabled, repeat, taken;
    } cases[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Case& c : cases) {
        f.Info->IniFile.HotKey_IsEnable = c.enabled;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier, QString(), c.repeat);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier, QString(), c.repeat);
        EXPECT_EQ(keys.Press(press), c.taken) << c.enabled << c.repeat;
        EXPECT_EQ(keys.Release(release), c.taken) << c.enabled << c.repeat;
    }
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
