// Panes and the pane list: layouts, selection, enlargement, the saved live
// view, channel states and the control's reports.

#include "client/liveview/tests/LiveViewSupport.h"

#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// A number that is not a layout, such as 5, gives an empty result, so callers must check before
// they index it.
TEST(LayoutRects, EveryLayoutHasItsPaneCount) {
    for (int n : TRTVContextList::kLayouts)
        EXPECT_EQ(TRTVContextList::LayoutRects(n, 1000, 700).size(), size_t(n)) << n;
    EXPECT_TRUE(TRTVContextList::LayoutRects(5, 1000, 700).empty());
}

// Cells are whole-number shares of the area, and the last row may be taller. With 36 panes on 1000
// x 700 a cell is 166 x 116, so pane 35 starts at 5 * 166 = 830 and 5 * 116 = 580 and gets the
// remaining height of 120, while its width stays 166. With 16 panes the last row is 176 high
// instead of 175. Large panes span several cells: pane 0 of 8 on 1013 x 707 is 3 * 253 = 759 wide
// and 3 * 176 = 528 high.
TEST(LayoutRects, Geometry) {
    struct Case {
        int n, w, h, pane;
        QRect rect;
    } cases[] = {
        {1, 1000, 700, 0, {0, 0, 1000, 700}},      {4, 1000, 700, 3, {500, 350, 500, 350}},
        {6, 900, 600, 0, {0, 0, 600, 400}},        {6, 900, 600, 2, {600, 200, 300, 200}},
        {16, 1000, 700, 12, {0, 525, 250, 176}},   {16, 1000, 700, 15, {750, 525, 250, 176}},
        {36, 1000, 700, 35, {830, 580, 166, 120}}, {8, 1013, 707, 0, {0, 0, 759, 528}},
        {8, 1013, 707, 7, {759, 528, 253, 177}},   {13, 1000, 700, 5, {250, 175, 500, 350}},
        {33, 1000, 700, 14, {332, 232, 332, 232}}, {33, 1000, 700, 19, {664, 348, 166, 116}},
        {33, 1000, 700, 32, {830, 580, 166, 120}},
    };
    for (auto& c : cases)
        EXPECT_EQ(TRTVContextList::LayoutRects(c.n, c.w, c.h)[c.pane], c.rect) << c.n << " pane " << c.pane;
}

class PaneListTest : public ::testing::Test {
protected:
    PaneListTest() {
        area.resize(1000, 700);
        list.Init(&area, nullptr);
        list.GroupDelayMs = 0;
    }
    TRTVContext& Pane(int i) { return *list.Items(i); }

    // The order matters: the list is destroyed first, while its parent widget and Info still
    // exist.
    LiveFixture f;
    QWidget area;
    TRTVContextList list{*f.Info};
};

TEST_F(PaneListTest, InitGivesThirtySixIndexedPanes) {
    ASSERT_EQ(list.Count(), 36);
    for (int i = 0; i < 36; ++i) EXPECT_EQ(Pane(i).WindowIndex, i);
    // Asking for fewer panes than exist does not shrink the list.
    list.SetCount(5);
    EXPECT_EQ(list.Count(), 36);
}

TEST_F(PaneListTest, LayoutPlacesFramesAndCollapsesTheRest) {
    list.Layout(16);
    EXPECT_EQ(Pane(12).Frame->geometry(), QRect(0, 525, 250, 176));
    list.Layout(4);
    EXPECT_EQ(list.LayoutMode, 4);
    EXPECT_EQ(Pane(3).Frame->geometry(), QRect(500, 350, 500, 350));
    // A pane outside the layout is collapsed to height 0 rather than removed, and what it plays
    // goes on.
    EXPECT_EQ(Pane(12).Frame->height(), 0);
}

TEST_F(PaneListTest, SelectPaneOutOfRangeSelectsNothing) {
    list.SelectPane(2);
    EXPECT_TRUE(Pane(2).Selected);
    EXPECT_EQ(list.SelectedIndex, 2);
    // An index past the end clears the Selected flags but leaves SelectedIndex at 2, so the two
    // can disagree and the index alone does not prove a selection.
    list.SelectPane(40);
    EXPECT_EQ(list.SelectedIndex, 2);
    for (int i = 0; i < 36; ++i) EXPECT_FALSE(Pane(i).Selected);
}

TEST_F(PaneListTest, FullScreenPaneTwiceRestoresTheBounds) {
    list.Layout(9);
    list.SelectPane(4);
    // The bounds are taken before the first call, since the second call must bring back exactly
    // these.
    QRect before = Pane(4).Frame->geometry();
    list.FullScreenPane();
    EXPECT_EQ(list.PaneFullState, 1);
    EXPECT_EQ(Pane(4).Frame->geometry(), area.rect());
    list.FullScreenPane();
    EXPECT_EQ(list.PaneFullState, 0);
    EXPECT_EQ(Pane(4).Frame->geometry(), before);
}

TEST_F(PaneListTest, PlayChannelChecksLockRightAndDuplicates) {
    list.Layout(4);
    Pane(0).PlayChannel("H1", "C1");
    EXPECT_TRUE(Pane(0).Play->Playing);
    // The window handle sent with the start is what later reports use to find their pane again.
    EXPECT_EQ(f.Sent[0].Value("PlayWnd"), std::to_string(Pane(0).VideoWindow()));
    // Pane 0 already shows C1, so pane 1 refuses it. The next two refusals come from the lock on
    // C2 and from the missing play right on C3, the leading 0 of its right string.
    Pane(1).PlayChannel("H1", "C1");
    EXPECT_FALSE(Pane(1).Play->Playing);
    f.Info->RemoteChannelList.FindByID("C2")->IsLocked = 1;
    Pane(1).PlayChannel("H1", "C2");
    EXPECT_FALSE(Pane(1).Play->Playing);
    f.Grant("C3", "0|1|1|1|1|1|1|1|1");
    Pane(1).PlayChannel("H1", "C3");
    EXPECT_FALSE(Pane(1).Play->Playing);
    // A pane in a tour may show a channel that another pane shows.
    Pane(2).Play->StartTour("G1");
    Pane(2).PlayChannel("H1", "C1");
    EXPECT_TRUE(Pane(2).Play->Playing);
}

TEST_F(PaneListTest, AutoStreamTypeFollowsTheLayout) {
    f.Info->IniFile.RealPlay_IsAutoChangeCodeType = true;
    // A fixed type of 4 is set as well, to show that the automatic choice overrides it: nine panes
    // ask for type 1 and four panes for type 0.
    f.Info->IniFile.RealPlay_CodeType = 4;
    list.Layout(9);
    Pane(0).PlayChannel("H1", "C1");
    EXPECT_EQ(f.Sent.back().Value("CodeType"), "1");
    list.Layout(4);
    // Going to four panes changes the type, so the running pane is stopped and started again. This
    // happens although it has not been reported as connected.
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"RTV_Play", "RTV_StopPlay", "RTV_Play"}));
    EXPECT_EQ(f.Sent.back().Value("CodeType"), "0");
}

TEST_F(PaneListTest, ChannelStatesCountTourPanesAsPlayingOnly) {
    Pane(5).Play->StartTour("G");
    Pane(5).PlayChannel("H1", "C2");
    // The two flags start with the opposite of the expected answers, which proves that the call
    // writes both.
    bool playing = false, recording = true;
    list.GetChannelState("C2", playing, recording);
    EXPECT_TRUE(playing);
    EXPECT_FALSE(recording);
    // Looking a channel up by pane passes over tour panes, even though the same channel counts as
    // playing.
    EXPECT_FALSE(list.FindByChannel("C2"));
    list.GetChannelState("C4", playing, recording);
    EXPECT_FALSE(playing);
}

TEST_F(PaneListTest, SavedLiveViewRoundTrip) {
    list.Layout(16);
    Pane(0).PlayChannel("H1", "C1");
    Pane(3).PlayChannel("H1", "C3");
    Pane(20).PlayChannel("H1", "C4");  // beyond the sixteen saved slots
    list.Layout(4);                    // panes outside the layout keep playing
    list.SaveCurrentPlay();
    list.StopAll();

    // A second object reads the file from disk, so the check covers what was written and not what
    // is still in memory.
    TMyIniFile reread(f.Info->IniFile.Path());
    reread.Load();
    EXPECT_EQ(reread.CurrentPlay_PlayMode, 4);
    std::vector<std::string> expected(16);
    expected[0] = "C1";
    expected[3] = "C3";
    EXPECT_EQ(reread.CurrentPlay_Channels, expected);

    f.Info->IniFile.Load();
    f.Sent.clear();
    // With 25 panes, pane 20 is inside the layout. It stays idle because its channel was not among
    // the sixteen saved slots, not because the layout is too small. Two starts are therefore sent.
    list.Layout(25);
    list.PlayList();
    EXPECT_EQ(Pane(0).Play->ChannelID, "C1");
    EXPECT_EQ(Pane(3).Play->ChannelID, "C3");
    EXPECT_FALSE(Pane(20).Play->Playing);
    EXPECT_EQ(f.Sent.size(), 2u);
}

TEST_F(PaneListTest, PlayListStopsAtTheLayoutSize) {
    // C2 sits in slot 4, which is the fifth, so a layout of four panes ends before reaching it.
    f.Info->IniFile.CurrentPlay_Channels = {"C1", "", "", "", "C2"};
    f.Info->IniFile.CurrentPlay_Channels.resize(16);
    list.Layout(4);
    list.PlayList();
    EXPECT_TRUE(Pane(0).Play->Playing);
    EXPECT_FALSE(Pane(4).Play->Playing);
}

TEST_F(PaneListTest, PlayGroupFillsIdlePanesSkippingShownChannels) {
    list.Layout(4);
    Pane(0).PlayChannel("H1", "C2");
    // C2 is already in pane 0, so the remaining channels C1, C3 and C4 fill panes 1 to 3 in order.
    list.PlayGroup(f.Info->RemoteHostList.FindByID("H1"));
    EXPECT_EQ(Pane(1).Play->ChannelID, "C1");
    EXPECT_EQ(Pane(2).Play->ChannelID, "C3");
    EXPECT_EQ(Pane(3).Play->ChannelID, "C4");
    // A null host must be accepted without a crash.
    list.PlayGroup(nullptr);
}

TEST_F(PaneListTest, SwapExchangesIndexesPositionsAndBounds) {
    list.Layout(4);
    // Pointers are taken before the swap, because Pane(0) gives the other pane afterwards.
    TRTVContext* a = &Pane(0);
    TRTVContext* b = &Pane(3);
    QRect ra = a->Frame->geometry(), rb = b->Frame->geometry();
    list.Swap(a, b);
    EXPECT_EQ(list.Items(0), b);
    EXPECT_EQ(list.Items(3), a);
    EXPECT_EQ(a->WindowIndex, 3);
    EXPECT_EQ(a->Frame->geometry(), rb);
    EXPECT_EQ(b->Frame->geometry(), ra);
}

TEST_F(PaneListTest, ReportsConnectOrStopThePaneOfTheWindow) {
    Pane(0).PlayChannel("H1", "C1");
    Pane(1).PlayChannel("H1", "C2");
    // One report can hold several records, each closed by Post. Here iRet 1 connects the pane of
    // the first window and iRet 0 stops the pane of the second.
    Lib::TZorvikPack report;
    report.SetFieldAsInteger(1, "iRet", 1);
    report.SetFieldAsInteger(1, "PlayWnd", Pane(0).VideoWindow());
    report.Post();
    report.SetFieldAsInteger(2, "iRet", 0);
    report.SetFieldAsInteger(2, "PlayWnd", Pane(1).VideoWindow());
    report.Post();
    Lib::TZorvikPack received;
    // The pack goes through its text form, as a report from the control would.
    received.LoadFromText(report.GetText());
    list.HandlePlayReport(received);
    EXPECT_TRUE(Pane(0).Play->Connected);
    // The connection is checked at once, but the stop may follow after the handler has returned,
    // so it is waited for.
    ASSERT_TRUE(WaitFor([&] { return !Pane(1).Play->Playing; }));
    EXPECT_EQ(f.Sent.back().cmd, "RTV_StopPlay");

    Lib::TZorvikPack rate;
    rate.SetFieldValue(1, "Result", "1");
    rate.SetFieldAsInteger(1, "PlayWnd", Pane(0).VideoWindow());
    // The blanks are removed on the way: " 512 kbps" is stored as "512kbps".
    rate.SetFieldValue(1, "RateBit", " 512 kbps");
    rate.SetFieldValue(1, "Resolution", "D1");
    rate.SetFieldAsInteger(1, "Bright", 5);
    rate.SetFieldAsInteger(1, "Contrast", 6);
    rate.SetFieldAsInteger(1, "Saturation", 7);
    rate.SetFieldAsInteger(1, "Hue", 8);
    rate.SetFieldAsInteger(1, "Volume", 9);
    rate.Post();
    received.LoadFromText(rate.GetText());
    list.HandleRateBitReport(received);
    ASSERT_TRUE(WaitFor([&] { return Pane(0).Play->RateBit == "512kbps"; }));
    EXPECT_EQ(Pane(0).Play->Resolution, "D1");
    EXPECT_EQ(Pane(0).Play->Volume, 9);
}

// A device may report the start from its own thread before the command
// that started it returns: the pane still becomes connected, and a report
// kept for a window does not connect a later play of it.
TEST_F(PaneListTest, StartReportedBeforeTheCommandReturnsConnects) {
    auto reportFor = [](long long window) {
        Lib::TZorvikPack report;
        report.SetFieldAsInteger(1, "iRet", 1);
        report.SetFieldAsInteger(1, "PlayWnd", window);
        report.Post();
        Lib::TZorvikPack received;
        received.LoadFromText(report.GetText());
        return received;
    };
    // Replaces the fixture's function, so Sent records nothing in this test. The report is handled
    // inside the RTV_Play call, before PlayChannel has its answer.
    TRTVPlay::SetCallFunction([&](const std::string&, const std::string& cmd, const std::string&) {
        if (cmd == "RTV_Play") {
            Lib::TZorvikPack early = reportFor(Pane(0).VideoWindow());
            list.HandlePlayReport(early);
        }
        return 1;
    });
    Pane(0).PlayChannel("H1", "C1");
    EXPECT_TRUE(Pane(0).Play->Connected);
    Pane(0).StopPlay();
    // From here on a start is answered without a report, so the pane can become connected only
    // through the report handled below while it is stopped.
    TRTVPlay::SetCallFunction([](const std::string&, const std::string&, const std::string&) { return 1; });
    Lib::TZorvikPack stale = reportFor(Pane(0).VideoWindow());
    list.HandlePlayReport(stale);
    Pane(0).PlayChannel("H1", "C1");
    EXPECT_FALSE(Pane(0).Play->Connected);
}

// A panel 199 wide has no zones at all. In one of 300 x 200, x = 280 is inside the right zone but
// x = 295 at the same height is too close to the edge. The upper corners zoom, so they take
// precedence over up, left and right.
TEST(PaneZones, PanTiltZonesOfTheVideoPanel) {
    struct Case {
        int x, y, w, h, zone;
    } cases[] = {
        {100, 100, 199, 400, TRTVContext::ZoneNone},  {280, 100, 300, 200, TRTVContext::ZoneRight},
        {295, 100, 300, 200, TRTVContext::ZoneNone},  {10, 10, 300, 200, TRTVContext::ZoneZoomOut},
        {290, 10, 300, 200, TRTVContext::ZoneZoomIn}, {10, 100, 300, 200, TRTVContext::ZoneLeft},
        {150, 10, 300, 200, TRTVContext::ZoneUp},     {150, 170, 300, 200, TRTVContext::ZoneDown},
        {150, 100, 300, 200, TRTVContext::ZoneNone},
    };
    for (auto& c : cases)
        EXPECT_EQ(TRTVContext::ZoneAt(c.x, c.y, c.w, c.h), c.zone) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
}

TEST_F(PaneListTest, MousePanTiltStartsAndStopsTheMovement) {
    list.Layout(1);
    Pane(0).PlayChannel("H1", "C1");
    Pane(0).Play->Connected = true;
    f.Sent.clear();
    // The zone is set directly because no mouse move comes before the press.
    Pane(0).CursorZone = TRTVContext::ZoneUp;
    Pane(0).MousePress(Qt::LeftButton, QPoint(10, 10));
    Pane(0).MouseRelease(Qt::LeftButton);
    ASSERT_EQ(f.Names(), (std::vector<std::string>{"RTV_PTZTurn", "RTV_PTZTurn"}));
    EXPECT_EQ(f.Sent[0].Value("PTZKind"), "0");
    EXPECT_EQ(f.Sent[0].Value("PTZState"), "0");
    // The release repeats the direction of the press with PTZState 1, and MousePTZState returns to
    // 0 so that nothing counts as moving any more.
    EXPECT_EQ(f.Sent[1].Value("PTZKind"), "0");
    EXPECT_EQ(f.Sent[1].Value("PTZState"), "1");
    EXPECT_EQ(Pane(0).MousePTZState, 0);
    // The press that follows a double click does nothing more.
    f.Sent.clear();
    Pane(0).DblClickMark = true;
    Pane(0).CursorZone = TRTVContext::ZoneZoomIn;
    Pane(0).MousePress(Qt::LeftButton, QPoint(10, 10));
    EXPECT_TRUE(f.Sent.empty());
}

}  // namespace

#include "client/liveview/Unit_Handler_RTVTour.h"

namespace {

// Two tour panes share one running position in the group. With three channels they show C1 and C2,
// then C3 and C1, then C2 and C3. Pane 1 lies between them but is not in the tour, so it takes no
// channel.
TEST_F(PaneListTest, TourShowsConsecutiveChannelsInItsPanes) {
    TRTVTour tours;
    TTourGroup group;
    group.PreviewGroupID = "G1";
    group.Intervals = 10;
    group.ChannelIDs = {"C1", "C2", "C3"};
    TTourGroup empty;
    empty.PreviewGroupID = "G2";
    tours.SetGroups({empty, group});
    list.Layout(4);
    ASSERT_TRUE(Pane(0).Play->StartTour("G1"));
    ASSERT_TRUE(Pane(2).Play->StartTour("G1"));
    ASSERT_TRUE(tours.Start("G1", 100000));
    // A group without channels can be started and must not disturb the steps of the others. An
    // unknown group is refused.
    ASSERT_TRUE(tours.Start("G2", 100000));
    EXPECT_FALSE(tours.Start("G9", 100000));
    auto shown = [&] { return std::make_pair(Pane(0).Play->ChannelID, Pane(2).Play->ChannelID); };
    // The first step shows channels at once, although just 500 ms of the 10 seconds have passed.
    // Later changes need more than the interval: 110501 is 10001 ms after this step.
    tours.Step(list, 100500);
    EXPECT_EQ(shown(), std::make_pair(std::string("C1"), std::string("C2")));
    tours.Step(list, 105000);  // within the interval: nothing changes
    EXPECT_EQ(shown(), std::make_pair(std::string("C1"), std::string("C2")));
    tours.Step(list, 110501);
    EXPECT_EQ(shown(), std::make_pair(std::string("C3"), std::string("C1")));
    tours.Step(list, 120502);
    EXPECT_EQ(shown(), std::make_pair(std::string("C2"), std::string("C3")));
    EXPECT_FALSE(Pane(1).Play->Playing);
    tours.Stop("G1");
    // The time is far past the interval, so unchanged channels here show that the stop worked. The
    // panes keep their last pictures.
    tours.Step(list, 140000);
    EXPECT_EQ(shown(), std::make_pair(std::string("C2"), std::string("C3")));
}

}  // namespace
