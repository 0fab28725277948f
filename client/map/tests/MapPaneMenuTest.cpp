// The map's pane menu on the selected pane, with a menu never shown: which
// items an idle and a playing pane offer, the stream type, closing with a
// question for a recording pane, title bars and recording to a server.

#include "client/map/tests/MapTestSupport.h"

#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/map/Unit_Handler_MapPaneMenu.h"

#include <QAction>
#include <QDialog>
#include <QMenu>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Checks the pane menu by calling TMapPaneMenu directly on a QMenu that never opens. Prepare sets
// which items are enabled and how they read from the state of the selected pane, and the other
// methods act on that pane or on all of them. The results show in the actions, in the panes and in
// the commands counted by the fixture base. The answer to a question comes from the answer member,
// and runDialog takes the place of opening a dialog.
class MapPaneMenuTest : public ::testing::Test, public MapPanesFixture {
protected:
    MapPaneMenuTest() {
        // The object names are what counts: the menu's lookup callback finds its actions by them
        // through Item.
        for (const char* name : {"Menu_Picture", "Menu_RecordToLocal", "Menu_RecordToVOD", "Menu_ChangeCodeType",
                                 "Menu_Close", "Menu_CloseAll", "Menu_Tag", "Menu_TagAll"})
            menu.addAction(name)->setObjectName(name);
    }
    QAction* Item(const char* name) { return menu.findChild<QAction*>(name); }

    QMenu menu;
    QMenu resolutions;
    TMapPrompts prompts = Prompts();
    TMapPaneMenu paneMenu{*info, prompts, *panes, &menu, &resolutions, [this](const char* name) { return Item(name); }};
};

TEST_F(MapPaneMenuTest, AnIdlePaneOffersOnlyClosingAllAndTitleBars) {
    panes->Select(0);
    paneMenu.Prepare();
    for (const char* name : {"Menu_Picture", "Menu_RecordToLocal", "Menu_ChangeCodeType", "Menu_Close"})
        EXPECT_FALSE(Item(name)->isEnabled()) << name;
    for (const char* name : {"Menu_CloseAll", "Menu_Tag", "Menu_TagAll"}) EXPECT_TRUE(Item(name)->isEnabled()) << name;
    // The title bars are visible at first, so the caption offers to hide them.
    EXPECT_EQ(Item("Menu_TagAll")->text(), QString::fromUtf8(TMapPaneMenu::kHideAllTags));
}

TEST_F(MapPaneMenuTest, APlayingPaneSwitchesStreamsAndAsksBeforeClosingARecording) {
    TRTVContext_Map* pane = PlayConnected(0, "C1");
    paneMenu.Prepare();
    EXPECT_TRUE(Item("Menu_Picture")->isEnabled());
    EXPECT_FALSE(Item("Menu_RecordToVOD")->isEnabled());  // no recording server bound
    // The caption names the stream a click would change to, here the sub stream. After the switch
    // CodeType is 1.
    EXPECT_EQ(Item("Menu_ChangeCodeType")->text(), QString::fromUtf8("切换到子码流"));
    paneMenu.ChangeCodeType();
    EXPECT_EQ(Count("RTV_Play"), 1);
    EXPECT_EQ(pane->Play->CodeType, 1);
    // A recording pane asks first, for a switch as for a close; a cancel keeps it.
    pane->Play->Recording = true;
    // Stands for a cancelled question. Both calls must then leave the pane playing and send no
    // second RTV_Play.
    answer = false;
    paneMenu.ChangeCodeType();
    paneMenu.Close();
    EXPECT_EQ(Count("RTV_Play"), 1);
    EXPECT_TRUE(pane->Play->Playing);
    answer = true;
    paneMenu.Close();
    EXPECT_FALSE(pane->Play->Playing);
}

TEST_F(MapPaneMenuTest, TitleBarsFollowTheCaptionAndTheFloatingModeKeepsIt) {
    panes->Select(0);
    // Sets the caption to the hiding text, the state in which ToggleAllTags has to hide the bar of
    // each pane.
    paneMenu.Prepare();
    paneMenu.ToggleAllTags();
    for (int k = 0; k < panes->Count(); ++k) EXPECT_FALSE(panes->Items(k)->ShowTag) << k;
    paneMenu.Prepare();
    EXPECT_EQ(Item("Menu_TagAll")->text(), QString::fromUtf8(TMapPaneMenu::kShowAllTags));
    // Changes the selected pane only, so pane 0 gets its bar back.
    paneMenu.ToggleTag();
    EXPECT_TRUE(panes->Items(0)->ShowTag);
    panes->SetScreen0();
    // A marker text: if Prepare wrote the caption in this mode, the x would be gone.
    Item("Menu_TagAll")->setText("x");
    paneMenu.Prepare();
    EXPECT_EQ(Item("Menu_TagAll")->text(), "x");
}

TEST_F(MapPaneMenuTest, RecordingToAServerNeedsTheStream) {
    int opened = 0;
    // Counts the dialog, then returns false as if it had been cancelled.
    runDialog = [&](QDialog&) { return ++opened, false; };
    TRTVContext_Map* pane = PlayConnected(0, "C1");
    pane->Play->Connected = false;
    paneMenu.RecordToVOD();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), "通道未连接，不能录像到点播");
    EXPECT_EQ(opened, 0);
    pane->Play->Connected = true;
    paneMenu.RecordToVOD();
    EXPECT_EQ(opened, 1);
}

TEST_F(MapPaneMenuTest, SwitchItemsActOnTheSelectedPane) {
    PlayConnected(0, "C1");
    struct Case {
        void (TMapPaneMenu::*call)();
        const char* on;
        const char* off;
    } cases[] = {{&TMapPaneMenu::ToggleSound, "RTV_OpenSound", "RTV_CloseSound"},
                 {&TMapPaneMenu::ToggleTalk, "RTV_Talk", "RTV_StopTalk"},
                 {&TMapPaneMenu::ToggleRain, "RTV_Rain", "RTV_StopRain"},
                 {&TMapPaneMenu::ToggleLight, "RTV_Light", "RTV_StopLight"},
                 {&TMapPaneMenu::RecordToLocal, "RTV_Record", "RTV_StopRecord"}};
    // Each method runs twice, so the second call must see the state the first one left and send
    // the opposite command, once each.
    for (const Case& c : cases) {
        (paneMenu.*c.call)();
        (paneMenu.*c.call)();
        EXPECT_EQ(Count(c.on), 1) << c.on;
        EXPECT_EQ(Count(c.off), 1) << c.off;
    }
    paneMenu.Picture();
    EXPECT_EQ(Count("RTV_Picture"), 1);
    paneMenu.CloseAll();
    EXPECT_FALSE(panes->Items(0)->Play->Playing);
}

TEST_F(MapPaneMenuTest, AspectChangesOnlyWhenDifferent) {
    TRTVContext_Map* pane = panes->Items(0);
    panes->Select(0);
    pane->FramePanel->setGeometry(0, 0, 200, 150);
    paneMenu.SetAspect(1);
    EXPECT_EQ(pane->AspectMode, 1);
    // 168 by 126 is 4 to 3, and (200 - 168) / 2 = 16 centres it across the width.
    EXPECT_EQ(pane->VideoPanel->geometry(), QRect(16, 21, 168, 126));
    // The same mode again lays nothing out anew.
    pane->VideoPanel->setGeometry(0, 0, 1, 1);
    // The one-pixel rectangle set above would be overwritten by a new layout, so finding it
    // unchanged proves that none took place.
    paneMenu.SetAspect(1);
    EXPECT_EQ(pane->VideoPanel->geometry(), QRect(0, 0, 1, 1));
    paneMenu.SetAspect(2);
    EXPECT_EQ(pane->AspectMode, 2);
    EXPECT_NE(pane->VideoPanel->geometry(), QRect(0, 0, 1, 1));
}

}  // namespace
