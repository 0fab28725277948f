// The alarm strip's rows: arrival order, source texts and expiry, and the
// grid that shows them.

#include "client/liveview/tests/LiveViewSupport.h"
#include "client/core/tests/MirrorRows.h"

#include "client/liveview/Unit_Handler_AlarmStrip.h"
#include "client/widgets/tests/RecordedPrompts.h"

#include <QTableWidget>

#include <gtest/gtest.h>

#include <ctime>

using namespace Client;
using namespace ClientTest;

namespace {

// Each test pushes alarms into the shared queue, has the strip take them in with a tick, then
// reads back its rows or the attached grid. The clock is an argument of the tick, so ageing is
// tested without waiting. The selected row is held outside the strip: Tick gets it as current and
// moves it when rows shift, while TickGrid works with the grid's own current row.
class AlarmStripTest : public ::testing::Test {
protected:
    // Kind "3" is the one Push gives every alarm, so alarms of host H1 get a kind name.
    AlarmStripTest() { MirrorAlarmKind(*f.Info, "7", "3", 1, "移动侦测"); }
    std::string Time(std::time_t at) {
        std::tm tm{};
        localtime_r(&at, &tm);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
        return text;
    }
    // The queue owns the alarm. The returned pointer lets a test change it in place, and must be
    // used only while the alarm is still queued.
    TAlarmObject* Push(const std::string& id, std::time_t at, const std::string& host = "H1", int channel = 1) {
        auto alarm = std::make_unique<TAlarmObject>();
        alarm->AlarmInfoID = id;
        alarm->AlarmDateTime = Time(at);
        alarm->AlarmKind = "3";
        alarm->AlarmContext = "报警" + id;
        alarm->RemoteHostID = host;
        alarm->ChannelIndex = channel;
        TAlarmObject* raw = alarm.get();
        f.Info->AlarmQueue.Push(std::move(alarm));
        return raw;
    }

    LiveFixture f;
    // Must stay declared after f: it is built from f.Info and has to be destroyed before it.
    TAlarmStrip strip{*f.Info};
    // Read once per test, so alarm ages are exact differences from this value.
    std::time_t now = std::time(nullptr);
    int current = -1;
};

// Alarm 1 is selected in row 0; three newer rows above it move the selection to 0 + 3 = 3.
TEST_F(AlarmStripTest, NewAlarmsGoOnTopAndTheSelectionFollows) {
    Push("1", now);
    strip.Tick(now, current);
    current = 0;
    Push("2", now);
    Push("3", now);
    Push("4", now);
    strip.Tick(now, current);
    ASSERT_EQ(strip.Rows().size(), 4u);
    EXPECT_EQ(strip.Rows()[0].Cells[1], "报警4");
    EXPECT_EQ(strip.Rows()[3].Cells[1], "报警1");
    EXPECT_EQ(current, 3);
    EXPECT_EQ(strip.Rows()[0].Cells[2], "移动侦测");
    EXPECT_EQ(strip.Rows()[0].Cells[3], "通道1(大门)");
    EXPECT_EQ(strip.Rows()[0].Cells[4], "未处理");
}

// H1 exists but has no channel 9, so only the channel text falls back. With the unknown host H9
// the kind name is lost too, although the alarm has the same kind "3".
TEST_F(AlarmStripTest, UnknownSources) {
    Push("1", now, "H1", 9);
    Push("2", now, "H9", 1);
    strip.Tick(now, current);
    EXPECT_EQ(strip.Rows()[1].Cells[3], "未知通道");
    EXPECT_EQ(strip.Rows()[0].Cells[2], "未知报警类型");
    EXPECT_EQ(strip.Rows()[0].Cells[3], "未知报警源");
}

TEST_F(AlarmStripTest, OldAndFutureAlarmsLeaveInTheSameTick) {
    Push("old", now - 40);
    Push("future", now + 3600);
    strip.Tick(now, current);
    EXPECT_TRUE(strip.Rows().empty());
    EXPECT_EQ(f.Info->AlarmQueue.Count(), 0);
}

// The old alarm arrived last and sits in row 0. The young one below it keeps both, so a row's own
// age alone does not remove it.
TEST_F(AlarmStripTest, AnOldRowAboveAYoungerOneStays) {
    Push("young", now);
    Push("old", now - 40);
    strip.Tick(now, current);
    EXPECT_EQ(strip.Rows().size(), 2u);
}

// 120 alarms go in: the held one, then 0 to 118. The rows keep 19 to 118, and the queue keeps
// those 100 plus the held one, 101 in all.
TEST_F(AlarmStripTest, KeepsTheHundredNewestAndLeavesHeldAlarmsQueued) {
    TAlarmObject* held = Push("held", now);
    held->ProcessState = 1;
    for (int i = 0; i < 119; ++i) Push(std::to_string(i), now);
    strip.Tick(now, current);
    EXPECT_EQ(strip.Rows().size(), 100u);
    EXPECT_EQ(strip.Rows()[0].Cells[1], "报警118");
    EXPECT_EQ(f.Info->AlarmQueue.Count(), 101);
    EXPECT_NE(f.Info->AlarmQueue.FindByID("held"), nullptr);
}

TEST_F(AlarmStripTest, ButtonsActOnTheSelectedAlarm) {
    FakeService service;
    f.Info->Pool.AddClient(TPublicInfo::kRequestGroup);
    f.Info->SetServer("127.0.0.1", service.Port(), 5);
    RecordedPrompts prompts;
    std::vector<TAlarmDealRequest> deals;
    std::vector<std::string> plays;
    auto openPlay = [&](const std::string& host, const std::string& channel) { plays.push_back(host + "/" + channel); };
    TAlarmObject* known = Push("K", now);
    known->DealMan = "张三";
    known->Comment = "看过";
    // Plays the deal window: it changes the queued alarm itself, and the strip must read the
    // status again after the callback returns.
    auto openDeal = [&](const TAlarmDealRequest& request) {
        deals.push_back(request);
        known->Status = 2;
    };
    Push("U", now, "H1", 9);
    strip.Tick(now, current);  // row 0: the unknown channel, row 1: the known one

    // Deal and PlayAlarm each show one message and run no callback, hence the same text twice per
    // row.
    for (int row : {-1, 0}) {
        prompts.Messages.clear();
        strip.Deal(row, openDeal);
        strip.PlayAlarm(row, openPlay);
        std::string expected = row < 0 ? "请选择一条报警信息" : "找不到报警通道信息";
        EXPECT_EQ(prompts.Texts(), (std::vector<std::string>{expected, expected})) << row;
    }
    strip.Distort(-1);
    EXPECT_EQ(prompts.Last(), "请选择一条报警信息");
    EXPECT_TRUE(deals.empty() && plays.empty());

    strip.PlayAlarm(1, openPlay);
    EXPECT_EQ(plays, (std::vector<std::string>{"H1/C1"}));
    strip.Deal(1, openDeal);
    ASSERT_EQ(deals.size(), 1u);
    EXPECT_EQ(deals[0].AlarmInfoID, "K");
    EXPECT_EQ(deals[0].SourceText, "通道1(大门)");
    EXPECT_EQ(deals[0].KindText, "移动侦测");
    EXPECT_EQ(deals[0].ChannelID, "C1");
    EXPECT_EQ(strip.Rows()[1].Cells[4], "处理");

    strip.Distort(1);
    EXPECT_EQ(prompts.Last(), "处理成功");
    EXPECT_EQ(strip.Rows()[1].Cells[4], "误报");
    // The operator and comment already on the alarm go out unchanged; only the status is set, to
    // 1.
    auto sent = service.Requests("TAlarm.UpdateAlarmInfo").back()->pack;
    EXPECT_EQ(sent.FieldByName(1, "AlarmInfoID").AsString(), "K");
    EXPECT_EQ(sent.FieldByName(1, "DealMan").AsString(), "张三");
    EXPECT_EQ(sent.FieldByName(1, "Comment").AsString(), "看过");
    EXPECT_EQ(sent.FieldByName(1, "Status").AsString(), "1");
    // An answer of 0 counts as failure, so the row keeps its old status text.
    service.On("TAlarm.UpdateAlarmInfo", [](Lib::TZorvikPack&, Lib::TZorvikPack&) { return 0; });
    strip.Distort(0);
    EXPECT_EQ(prompts.Last(), "处理失败");
    EXPECT_EQ(strip.Rows()[0].Cells[4], "未处理");
}

TEST_F(AlarmStripTest, GridShowsTheRowsAndKeepsTheSelectedAlarm) {
    QTableWidget grid;
    strip.AttachGrid(&grid);
    EXPECT_EQ(grid.columnCount(), 5);
    TAlarmObject* first = Push("1", now);
    strip.TickGrid(now);
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.currentRow(), -1);
    grid.setCurrentCell(0, 0);
    Push("2", now);
    strip.TickGrid(now);
    ASSERT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(grid.item(0, 1)->text(), QString::fromUtf8("报警2"));
    // The selection stays with alarm 1, which the newer alarm pushed from row 0 to row 1.
    EXPECT_EQ(grid.currentRow(), 1);
    // The deal window changes the alarm's status; its line shows the new one.
    strip.DealSelected([&](const TAlarmDealRequest& request) {
        EXPECT_EQ(request.AlarmInfoID, "1");
        first->Status = 2;
    });
    // No tick runs in between: DealSelected itself refreshes the line.
    EXPECT_EQ(grid.item(1, 4)->text(), QString::fromUtf8("处理"));
    EXPECT_EQ(grid.item(0, 4)->text(), QString::fromUtf8("未处理"));
    // Both alarms are now 31 seconds old, which is past the age limit, and the selection goes with
    // them.
    strip.TickGrid(now + 31);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.currentRow(), -1);
}

}  // namespace
