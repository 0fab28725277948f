// The live view's pane menu without the window: its items' states follow
// the selected pane, its actions reach the pane, the trees and the hooks.

#include "client/liveview/tests/LiveTrees.h"

#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RealPlayPaneMenu.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Triggers the pane menu's actions directly, without opening the menu. Prepare brings the
// captions, visibility and enabled states in line with the selected pane, so a test calls it after
// changing the state and before reading an item. The actions work on the panes and trees in t,
// while dialogs, questions and the full-screen switch are hooks answered here.
class PaneMenuTest : public ::testing::Test {
protected:
    PaneMenuTest() {
        TakePopups();
        // The actions have to be built before Item can find one by name.
        menu.Build(&t.owner);
        menu.FullScreen = [this] { ++fullScreens; };
    }
    ~PaneMenuTest() override { TakePopups(); }

    // Gives null for an unknown name, and most callers use the result unchecked.
    QAction* Item(const char* name) { return menu.Menu()->findChild<QAction*>(name); }
    TRTVContext& Pane(int i) { return *t.panes.Items(i); }
    void PlayConnected(int i, const char* channel) { t.PlayConnected(i, channel); }

    LiveFixture f;
    LiveTrees t{f};
    std::vector<std::string> asked;
    // Notes each question as "title|text" and replies with t.answer, so a test chooses the user's
    // reply by setting that first. Both ask and asked stand before menu, which is built with them.
    TRealPlayTrees::Question ask = [this](const std::string& title, const std::string& text) {
        asked.push_back(title + "|" + text);
        return t.answer;
    };
    TRealPlayPaneMenu menu{*f.Info, t.panes, t.trees, t.dialogs, ask};
    int fullScreens = 0;
};

TEST_F(PaneMenuTest, IdlePaneEnablesOnlyTheGeneralItems) {
    t.panes.SelectPane(1);
    menu.Prepare();
    struct Case {
        const char* name;
        bool enabled;
    } cases[] = {
        {"Menu_Picture", false}, {"Menu_RecordToLocal", false}, {"Menu_Close", false},       {"Menu_CloseAll", true},
        {"Menu_Tag", true},      {"Menu_TagAll", true},         {"Menu_AllFullScreen", true}};
    for (auto& c : cases) {
        ASSERT_NE(Item(c.name), nullptr) << c.name;
        EXPECT_EQ(Item(c.name)->isEnabled(), c.enabled) << c.name;
    }
    // No tour runs on this pane, so there is nothing to stop. The tag caption names what a click
    // would do: the tags are showing, so it offers to hide them.
    EXPECT_FALSE(Item("Menu_StopScroll")->isVisible());
    EXPECT_EQ(Item("Menu_TagAll")->text(), QString::fromUtf8("隐藏所有标题框"));
}

TEST_F(PaneMenuTest, PlayingPaneCaptionsFollowItsState) {
    PlayConnected(0, "C1");
    Pane(0).Play->Record("");
    menu.Prepare();
    EXPECT_TRUE(Item("Menu_Picture")->isEnabled());
    // The captions name the next action, not the present state: a recording pane offers to stop,
    // and one on code type 0 offers the sub stream.
    EXPECT_EQ(Item("Menu_RecordToLocal")->text(), QString::fromUtf8("停止录像到本地"));
    EXPECT_EQ(Item("Menu_ChangeCodeType")->text(), QString::fromUtf8("切换到子码流"));
}

TEST_F(PaneMenuTest, TourPaneShowsStopTourAlone) {
    auto group = std::make_unique<TPreviewGroup>();
    group->PreviewGroupID = "G1";
    group->Intervals = 10;
    // The group has to be in the list before StartTour, which is given only its ID and the panes
    // to use, here pane 2 alone.
    f.Info->PreviewGroupList.Append(std::move(group));
    t.trees.StartTour("G1", {2}, false);
    t.panes.SelectPane(2);
    menu.Prepare();
    EXPECT_TRUE(Item("Menu_StopScroll")->isVisible());
    EXPECT_FALSE(Item("Menu_Close")->isVisible());
    // Stopping has to clear both sides, the pane's InTour and the group's Touring.
    Item("Menu_StopScroll")->trigger();
    EXPECT_FALSE(Pane(2).Play->InTour);
    EXPECT_FALSE(t.tours.Find("G1")->Touring);
}

TEST_F(PaneMenuTest, CloseOnARecordingPaneAsksFirst) {
    PlayConnected(0, "C1");
    Pane(0).Play->Record("");
    // With the answer no, both actions must leave the pane as it was: still playing, still
    // recording and on code type 0.
    t.answer = false;
    Item("Menu_Close")->trigger();
    EXPECT_TRUE(Pane(0).Play->Playing && Pane(0).Play->Recording);
    Item("Menu_ChangeCodeType")->trigger();
    EXPECT_EQ(Pane(0).Play->CodeType, 0);
    // The close question has no title, so its entry begins with the bar. The list is compared
    // before the accepted round, which may ask again.
    EXPECT_EQ(asked, (std::vector<std::string>{"|通道正在录像，关闭播放将关闭录像",
                                               "码流切换|此操作会关闭录像，\r\n是否继续？"}));
    t.answer = true;
    // The switch comes before the close, since a closed pane has no stream left to switch.
    Item("Menu_ChangeCodeType")->trigger();
    EXPECT_EQ(Pane(0).Play->CodeType, 1);
    Item("Menu_Close")->trigger();
    EXPECT_FALSE(Pane(0).Play->Playing);
}

TEST_F(PaneMenuTest, HooksAndRefusals) {
    PlayConnected(0, "C1");
    // A manual alarm joins the alarm queue with the pane's host and channel.
    t.dialogs.AlarmKind = [](const std::string& productor, std::string& kind, std::string& text) {
        EXPECT_EQ(productor, "7");
        kind = "3";
        text = "手动";
        return true;
    };
    Item("Menu_Alarm")->trigger();
    ASSERT_EQ(f.Info->AlarmQueue.Count(), 1);
    EXPECT_EQ(f.Info->AlarmQueue.Items(0)->ChannelIndex, 1);
    EXPECT_EQ(f.Info->AlarmQueue.Items(0)->AlarmKind, "3");
    // The resolutions of the device kind fill their sub-menu.
    auto resolution = std::make_unique<TResolution>();
    resolution->DeviceID = "7";
    resolution->ResolutionID = "R1";
    resolution->ResolutionName = "CIF";
    f.Info->ResolutionList.Append(std::move(resolution));
    // The sub-menu is filled by Prepare, so the resolution is added first and Prepare called
    // afterwards.
    menu.Prepare();
    QMenu* resolutions = Item("Menu_Resolution")->menu();
    ASSERT_EQ(resolutions->actions().size(), 1);
    f.Sent.clear();
    resolutions->actions()[0]->trigger();
    EXPECT_EQ(f.Names(), std::vector<std::string>{"RTV_SetResolution"});
    // The ID is sent, not the name "CIF" that the list also holds.
    EXPECT_EQ(f.Sent[0].Value("Resolution"), "R1");
    // A change the device refuses is told.
    f.Answer = 0;
    resolutions->actions()[0]->trigger();
    EXPECT_TRUE(PopupShown("设置分辨率失败"));
    f.Answer = 1;
    // Recording to the VOD server needs a known VOD server.
    EXPECT_FALSE(Item("Menu_RecordToVOD")->isEnabled());
    // The pane's host removed: the manual alarm is refused.
    f.Info->RemoteHostList.Clear();
    Item("Menu_Alarm")->trigger();
    EXPECT_TRUE(PopupShown("找不到主机信息"));
}

TEST_F(PaneMenuTest, FullScreenItemSaysWhichWayItSwitches) {
    t.panes.SelectPane(0);
    for (bool on : {false, true}) {
        // The flag is set by hand, because the hook here only counts calls and switches nothing.
        // The caption follows the flag at the next Prepare.
        f.Info->FullScreen = on;
        menu.Prepare();
        EXPECT_EQ(Item("Menu_AllFullScreen")->text(), QString::fromUtf8(on ? "退出全屏" : "全屏"));
    }
    Item("Menu_AllFullScreen")->trigger();
    EXPECT_EQ(fullScreens, 1);
}

}  // namespace
