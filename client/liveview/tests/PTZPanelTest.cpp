// The PTZ, picture and cruise pages' actions on the selected pane.

#include "client/liveview/tests/LiveViewSupport.h"

#include "client/liveview/Unit_Handler_PTZPanel.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

class PTZPanelTest : public ::testing::Test {
protected:
    PTZPanelTest() {
        area.resize(800, 600);
        list.Init(&area, nullptr);
        list.Layout(4);
        list.SelectPane(0);
    }
    void PlayConnected() {
        list.Items(0)->PlayChannel("H1", "C1");
        list.Items(0)->Play->Connected = true;
        // Drops the play command, so that Sent[0] is the first command of the panel itself.
        f.Sent.clear();
    }
    LiveFixture f;
    QWidget area;
    TRTVContextList list{*f.Info};
    // The panel asks for the selected pane through a function, so it follows a later change of
    // selection. It is declared after the list it reads.
    TPTZPanel panel{*f.Info, [this] { return list.SelectedPane(); }};
};

TEST_F(PTZPanelTest, PadTurnsAndStopsAtTheSpeed) {
    PlayConnected();
    panel.Speed = 7;
    // This point lies on the pad's direction 3. The press starts the turn and the release sends
    // the same command with PTZState 1, which ends it.
    panel.PadPress(100, 60);
    panel.PadRelease();
    ASSERT_EQ(f.Names(), (std::vector<std::string>{"RTV_PTZTurn", "RTV_PTZTurn"}));
    EXPECT_EQ(f.Sent[0].Value("PTZKind"), "3");
    EXPECT_EQ(f.Sent[0].Value("PTZSpeed"), "7");
    EXPECT_EQ(f.Sent[1].Value("PTZState"), "1");
    EXPECT_EQ(panel.PadDirection, -1);
    f.Sent.clear();
    // A point that hits no direction sends nothing, on the press or on the release.
    panel.PadPress(115, 115);
    panel.PadRelease();
    EXPECT_TRUE(f.Sent.empty());
    // The middle of the pad toggles the automatic scan: the first press sends state 0 to start it,
    // the second state 1 to stop it.
    panel.PadPress(60, 60);
    panel.PadPress(60, 60);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"RTV_PTZScan", "RTV_PTZScan"}));
    EXPECT_EQ(f.Sent[0].Value("PTZState"), "0");
    EXPECT_EQ(f.Sent[1].Value("PTZState"), "1");
}

TEST_F(PTZPanelTest, PadWithoutThePTZRightStopsButNeverStarts) {
    f.Grant("C1", "1|0|1|1|1|1|1|1|1");
    PlayConnected();
    panel.PadPress(60, 20);
    // The direction is noted although the start was refused, so the release still sends a stop. A
    // movement that is already running can thus be ended without the right.
    EXPECT_EQ(panel.PadDirection, 0);
    EXPECT_TRUE(f.Sent.empty());
    panel.PadRelease();
    EXPECT_EQ(f.Names(), std::vector<std::string>{"RTV_PTZTurn"});
}

TEST_F(PTZPanelTest, NothingIsSentForAnIdlePane) {
    panel.PadPress(60, 20);
    panel.PadRelease();
    panel.LensPress(0);
    panel.PictureRelease(60, 60, 60, 60);
    panel.CruiseCall(2);
    EXPECT_TRUE(f.Sent.empty());
}

TEST_F(PTZPanelTest, LensPresetPictureAndCruise) {
    PlayConnected();
    panel.LensPress(4);
    panel.LensRelease(4);
    panel.Preset(2, 12);
    panel.PictureRelease(10, 20, 30, 40);
    // A row of -1 means no route is chosen, so these seven calls give six commands.
    panel.CruiseCall(-1);
    panel.CruiseCall(2);
    panel.CruiseStop();
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"RTV_PTZControl", "RTV_PTZControl", "RTV_PTZPreset",
                                                   "RTV_SetVideoEffect", "RTV_PTZCruise", "RTV_PTZCruise"}));
    EXPECT_EQ(f.Sent[0].Value("PTZKind"), "4");
    EXPECT_EQ(f.Sent[2].Value("Preset"), "12");
    EXPECT_EQ(f.Sent[3].Value("HueValue"), "40");
    // Rows count from 0 and routes from 1: row 2 calls route 3.
    EXPECT_EQ(f.Sent[4].Value("CruiseRoute"), "3");
    EXPECT_EQ(f.Sent[4].Value("PTZSpeed"), "0");
    // Cruise states run the other way from turns and scans: 0 stops a cruise, while 1 stops a
    // turn.
    EXPECT_EQ(f.Sent[5].Value("PTZState"), "0");
}

}  // namespace
