// The alarm history page against a stand-in service: paging, the deal and
// status refusals, several alarms in one request, hiding near-duplicates,
// and a failed search that leaves the page usable.

#include "client/alarm/tests/AlarmTestSupport.h"

#include "client/alarm/Unit_Form_AlarmDel.h"
#include "client/alarm/Unit_Form_AlarmDelEx.h"
#include "client/alarm/Unit_Form_Manage_Alarm.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QDateEdit>
#include <QTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

using namespace Client;
using namespace ClientTest;
using Client::Lib::TZorvikPack;

namespace {

struct LogAlarm {
    std::string id, time, kind = "3", host = "H1", channel = "1", status = "0", dealMan = "", comment = "";
};

// Holds the page and the log it searches. A test fills or edits log, then drives the page through
// its own buttons, and checks the grid, the prompts and the requests the service recorded. Since
// the handler reads log and failSearch at each search, a test can change them between clicks.
class AlarmHistoryTest : public ::testing::Test {
protected:
    AlarmHistoryTest() {
        f.Service.On("TLog.Retrieve_AlarmLog", [this](TZorvikPack& request, TZorvikPack& answer) {
            if (failSearch) return 0;
            // As the service pages: the first page x 200 rows, of them the
            // last 200, so that a last page repeats rows of the one before.
            int page = request.FieldByName(1, "OffSet").AsInteger();
            // Page 3 of 450 alarms gives end = 450 and a start of 250, so A251 to A450 are sent.
            // The first 150 of these were already on page 2, and the page has to drop them. A log
            // of 200 or fewer starts at 0.
            size_t end = std::min(log.size(), size_t(page) * 200);
            std::vector<FakeService::Row> rows;
            for (size_t i = end > 200 ? end - 200 : 0; i < end; ++i) {
                const LogAlarm& a = log[i];
                rows.push_back({{"AlarmInfoID", a.id},
                                {"AlarmDateTime", a.time},
                                {"AlarmKind", a.kind},
                                {"AlarmContext", "内容" + a.id},
                                {"RemoteHostID", a.host},
                                {"ChannelIndex", a.channel},
                                {"Status", a.status},
                                {"DealMan", a.dealMan},
                                {"Comment", a.comment}});
            }
            FakeService::AnswerRows(answer, rows);
            // The total travels in the error text, and only with page 1, so the page has to
            // remember it for later pages.
            if (page == 1) AlarmFixture::SetErrMsg(answer, std::to_string(log.size()));
            return 1;
        });
        // Runs the search inside the click itself, so a test can check the result on the next
        // line.
        page.RunWaiting = [](const std::function<void()>& proc) { proc(); };
    }
    // Ids count from A1, so grid row r of the first page shows A(r + 1).
    void Fill(int n) {
        for (int i = 1; i <= n; ++i) log.push_back({"A" + std::to_string(i), "2026-12-17 10:00:00"});
    }
    // Needs at least one search already sent, as back() of an empty list is undefined.
    std::shared_ptr<FakeRequest> LastSearch() { return f.Service.Requests("TLog.Retrieve_AlarmLog").back(); }
    std::string Label() { return page.RzLabel_AllPage->text().toStdString(); }
    // Enabled state of the links in the order first, previous, next, last.
    std::vector<bool> Links() {
        return {page.RzLabel_FirstPage->isEnabled(), page.RzLabel_UpPage->isEnabled(),
                page.RzLabel_DownPage->isEnabled(), page.RzLabel_LastPage->isEnabled()};
    }

    // The order of these members matters: page is built from f.Info and so comes after f, and it
    // is destroyed first.
    AlarmFixture f;
    std::vector<LogAlarm> log;
    bool failSearch = false;
    TForm_Manage_Alarm page{*f.Info};
};

// 450 alarms at 200 a page make three pages of 200, 200 and 50. The test walks from the first to
// the last and then jumps with the page box.
TEST_F(AlarmHistoryTest, PagesOf450Alarms) {
    Fill(450);
    page.RzComboBox_DelName->setEditText("");
    page.RzBmpButton_Search->click();
    // A copy of the request, so the checks below keep looking at the first search.
    auto first = LastSearch()->pack;
    EXPECT_EQ(first.FieldByName(1, "OffSet").AsString(), "1");
    EXPECT_EQ(first.FieldByName(1, "RemoteHostID").AsString(), "-1");
    EXPECT_EQ(first.FieldByName(1, "ChannelIndex").AsString(), "-1");
    EXPECT_EQ(first.FieldByName(1, "AlarmKind").AsString(), "-1");
    EXPECT_EQ(first.FieldByName(1, "Status").AsString(), "-1");
    // An empty handler box searches every handler.
    EXPECT_EQ(first.FieldByName(1, "DealMan").AsString(), "-1");
    EXPECT_EQ(Label(), "共450条，当前第1页（每页200条）");
    // On page 1 only the links that lead forward work; on the last page it is the reverse.
    EXPECT_EQ(Links(), (std::vector<bool>{false, false, true, true}));
    EXPECT_EQ(page.ctGrid->rowCount(), 200);
    EXPECT_EQ(page.ctGrid->Cell(0, TForm_Manage_Alarm::ColKind), "移动侦测");
    EXPECT_EQ(page.ctGrid->Cell(0, TForm_Manage_Alarm::ColHost), "大门");
    EXPECT_EQ(page.ctGrid->Cell(0, TForm_Manage_Alarm::ColChannel), "通道1");
    EXPECT_EQ(page.ctGrid->Cell(0, TForm_Manage_Alarm::ColStatus), "未处理");

    page.RzLabel_LastPage->click();
    EXPECT_EQ(LastSearch()->pack.FieldByName(1, "OffSet").AsString(), "3");
    // The last page shows its own 50 alarms, none of page 2's again.
    ASSERT_EQ(page.ctGrid->rowCount(), 50);
    for (int row = 0; row < 50; ++row) EXPECT_EQ(page.ctGrid->ItemID(row), "A" + std::to_string(401 + row));
    EXPECT_EQ(Label(), "共450条，当前第3页（每页200条）");
    EXPECT_EQ(Links(), (std::vector<bool>{true, true, false, false}));

    // GO clamps the page box to the pages there are.
    struct {
        const char* box;
        const char* asked;
    } goCases[] = {{"0", "1"}, {"99", "3"}, {"2", "2"}};
    // With three pages, 0 is raised to 1 and 99 lowered to 3. The case 2 comes last because the
    // label check below expects the page to end there.
    for (auto& c : goCases) {
        page.RzNumericEdit_Page->setText(c.box);
        page.RzLabel_GOTO->click();
        EXPECT_EQ(LastSearch()->pack.FieldByName(1, "OffSet").AsString(), c.asked) << c.box;
    }
    // A later page keeps the total of the last page-1 search.
    EXPECT_EQ(Label(), "共450条，当前第2页（每页200条）");
}

// Page 2 is on show when the search for page 3 fails. Label and rows must stay those of page 2,
// while the stored page number has already moved to 3.
TEST_F(AlarmHistoryTest, AFailedSearchKeepsTheRowsAndTheStoredPage) {
    Fill(450);
    page.RzBmpButton_Search->click();
    page.RzLabel_DownPage->click();
    ASSERT_EQ(Label(), "共450条，当前第2页（每页200条）");
    failSearch = true;
    page.RzLabel_DownPage->click();
    EXPECT_EQ(f.Prompts.Last(), "取日志失败");
    EXPECT_EQ(Label(), "共450条，当前第2页（每页200条）");
    ASSERT_EQ(page.ctGrid->rowCount(), 200);
    // The rows still reach their records: dealing with one works.
    page.ctGrid->SetChecked(5, true);
    // Plays the operator: enters a handler and presses the deal button without opening a modal
    // window, which would block the test.
    page.ExecDeal = [](TForm_AlarmDeal& dialog) {
        dialog.RzEdit_DelName->setText("李四");
        dialog.RzButton_Deal->click();
    };
    page.RzBmpButton_Deal->click();
    EXPECT_EQ(page.ctGrid->Cell(5, TForm_Manage_Alarm::ColDealMan), "李四");
    EXPECT_EQ(page.ctGrid->Cell(5, TForm_Manage_Alarm::ColStatus), "处理");
    // The failed page was stored: the next page after it is page 4.
    failSearch = false;
    page.RzLabel_DownPage->click();
    EXPECT_EQ(LastSearch()->pack.FieldByName(1, "OffSet").AsString(), "4");
}

TEST_F(AlarmHistoryTest, DealingNeedsExactlyOneCheckedRowWithAKnownChannel) {
    Fill(3);
    // H1 has no channel with index 9, so the third row has a source that can't be found.
    log[2].channel = "9";
    page.RzBmpButton_Search->click();
    int dialogs = 0;
    page.ExecDeal = [&](TForm_AlarmDeal&) { ++dialogs; };
    struct {
        std::vector<int> checked;
        const char* message;
        int kind;
    } cases[] = {
        {{}, "请选择一条报警记录", TAdminPrompts::kWarning},
        {{0, 1}, "请不要选择多条报警记录", TAdminPrompts::kWarning},
        {{2}, "找不到报警通道信息", TAdminPrompts::kError},
    };
    // Checks from the case before are cleared first, since the outcome depends on how many rows
    // are checked.
    for (auto& c : cases) {
        page.ctGrid->SetAllChecked(false);
        for (int row : c.checked) page.ctGrid->SetChecked(row, true);
        page.RzBmpButton_Deal->click();
        ASSERT_FALSE(f.Prompts.Messages.empty());
        EXPECT_EQ(f.Prompts.Messages.back(), std::make_pair(std::string(c.message), c.kind));
    }
    EXPECT_EQ(dialogs, 0);

    page.ctGrid->SetAllChecked(false);
    page.ctGrid->SetChecked(1, true);
    // Used only to tell that the dialog was reached. The texts are copied inside the callback
    // because the dialog need not exist after the click.
    TForm_AlarmDeal* seen = nullptr;
    std::string source, host;
    page.ExecDeal = [&](TForm_AlarmDeal& dialog) {
        seen = &dialog;
        source = dialog.SourceText;
        host = dialog.HostID + "/" + dialog.ChannelID;
        EXPECT_TRUE(dialog.FromHistory);
    };
    page.RzBmpButton_Deal->click();
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(source, "通道1(大门)");
    // The log names the channel by its index 1; the dialog must get the channel's own id, C1.
    EXPECT_EQ(host, "H1/C1");
}

// The update carries whole records, so the old handler and remark have to be sent along with the
// new status or they would be lost. A1 has both filled in to show this, and A2 starts with status
// 2 to show that an alarm already dealt with can be changed too.
TEST_F(AlarmHistoryTest, SettingTheStatusOfSeveralAlarmsIsOneRequestThatKeepsHandlersAndRemarks) {
    Fill(4);
    log[0].dealMan = "张三";
    log[0].comment = "已查看";
    log[1].status = "2";
    page.RzBmpButton_Search->click();
    // Nothing is checked yet, so this click may only prompt. The single request counted below
    // proves it sent nothing.
    page.N21Click();
    EXPECT_EQ(f.Prompts.Last(), "请至少选择一条报警记录");
    for (int row : {0, 1, 3}) page.ctGrid->SetChecked(row, true);
    page.N21Click();
    auto updates = f.Service.Requests("TAlarm.UpdateAlarmInfo");
    ASSERT_EQ(updates.size(), 1u);
    TZorvikPack& sent = updates[0]->pack;
    ASSERT_EQ(sent.RecordCount(), 3);
    EXPECT_EQ(sent.FieldByName(1, "AlarmInfoID").AsString(), "A1");
    EXPECT_EQ(sent.FieldByName(1, "DealMan").AsString(), "张三");
    EXPECT_EQ(sent.FieldByName(1, "Comment").AsString(), "已查看");
    // Record 3 is A4, not A3: only checked rows are sent, and row 2 was left out.
    EXPECT_EQ(sent.FieldByName(3, "AlarmInfoID").AsString(), "A4");
    EXPECT_EQ(sent.FieldByName(3, "Status").AsString(), "1");
    EXPECT_EQ(f.Prompts.Last(), "处理成功");
    std::vector<std::string> statuses;
    for (int row = 0; row < 4; ++row) statuses.push_back(page.ctGrid->Cell(row, TForm_Manage_Alarm::ColStatus));
    EXPECT_EQ(statuses, (std::vector<std::string>{"误报", "误报", "未处理", "误报"}));

    // From here the service refuses updates. The rows are still checked after the first update, or
    // the next click would ask for a selection instead of reporting a failure.
    f.Service.On("TAlarm.UpdateAlarmInfo", [](TZorvikPack&, TZorvikPack&) { return 0; });
    page.N11Click();
    EXPECT_EQ(f.Prompts.Last(), "处理失败");
    EXPECT_EQ(page.ctGrid->Cell(0, TForm_Manage_Alarm::ColStatus), "误报");
}

// A2 lies 20 s after A1 and is hidden. A3 lies 50 s after A1 but only 30 s after the hidden A2,
// and it stays. A4 and A5 are close in time too, but differ from the others in kind or channel.
TEST_F(AlarmHistoryTest, TheFilterHidesNearDuplicatesAndComesBack) {
    log = {{"A1", "2026-12-17 10:00:00"},
           {"A2", "2026-12-17 10:00:20"},
           {"A3", "2026-12-17 10:00:50"},
           {"A4", "2026-12-17 10:00:10", "9"},
           {"A5", "2026-12-17 10:00:05", "3", "H1", "2"}};
    log[2].status = "2";
    page.RzBmpButton_Search->click();
    EXPECT_EQ(page.ctGrid->Cell(2, TForm_Manage_Alarm::ColStatus), "已处理");
    page.RzBmpButton_Filter->click();
    std::vector<std::string> shown;
    for (int row = 0; row < page.ctGrid->rowCount(); ++row)
        shown.push_back(page.ctGrid->Cell(row, TForm_Manage_Alarm::ColContent));
    // Each later row is compared with the kept row above it (20 s, 50 s);
    // another kind or channel is never a duplicate.
    EXPECT_EQ(shown, (std::vector<std::string>{"内容A1", "内容A3", "内容A4", "内容A5"}));
    // The second click brings all five rows back from the records in memory; the request count at
    // the end shows that no new search was made.
    page.RzBmpButton_Filter->click();
    ASSERT_EQ(page.ctGrid->rowCount(), 5);
    // The same status 2 read 已处理 after the search: a refill by the filter button uses the other
    // set of status words.
    EXPECT_EQ(page.ctGrid->Cell(2, TForm_Manage_Alarm::ColStatus), "处理");
    EXPECT_TRUE(f.Service.Requests("TLog.Retrieve_AlarmLog").size() == 1);
}

// Each record fails at a different point: A1 has an unknown recorder, A2 an unknown kind, and A3
// has both known and so opens.
TEST_F(AlarmHistoryTest, DetailsNeedAKnownSourceAndKind) {
    log = {
        {"A1", "2026-12-17 10:00:00", "3", "GONE"}, {"A2", "2026-12-17 10:00:00", "77"}, {"A3", "2026-12-17 10:00:00"}};
    log[2].dealMan = "王五";
    page.RzBmpButton_Search->click();
    // Kind 3 is known, yet it shows a dash: without a known source the row leaves kind, recorder
    // and channel unresolved together.
    EXPECT_EQ(page.ctGrid->Cell(0, TForm_Manage_Alarm::ColKind), "-");
    EXPECT_EQ(page.ctGrid->Cell(0, TForm_Manage_Alarm::ColHost), "-");
    EXPECT_EQ(page.ctGrid->Cell(0, TForm_Manage_Alarm::ColChannel), "-");
    std::string opened;
    page.ExecDetails = [&](TForm_AlarmDelEx& dialog) {
        opened = dialog.KindName + "|" + dialog.SourceText + "|" + dialog.DealMan;
    };
    struct {
        int row;
        const char* message;
    } cases[] = {{-1, "请选择一条报警信息"}, {0, "找不到报警源信息"}, {1, "找不到报警类型信息"}};
    for (auto& c : cases) {
        // Row -1 stands for no current row, which the grid reaches by clearing its current item.
        if (c.row < 0)
            page.ctGrid->setCurrentItem(nullptr);
        else
            page.ctGrid->setCurrentCell(c.row, 1);
        page.ctGridDblClick();
        EXPECT_EQ(f.Prompts.Last(), c.message);
    }
    // Still empty, so none of the three refusals opened the dialog.
    EXPECT_EQ(opened, "");
    page.ctGrid->setCurrentCell(2, 1);
    page.ctGridDblClick();
    EXPECT_EQ(opened, "移动侦测|通道1(大门)|王五");
}

// The boxes are filled in the order the operator needs: the channel list depends on the chosen
// recorder. Every filter is then set to a value other than 全部 and followed into the request.
TEST_F(AlarmHistoryTest, FilterBoxesOfferTheRecordersChannelsAndKinds) {
    page.RzComboBox_RemoteHostDropDown();
    ASSERT_EQ(page.RzComboBox_RemoteHost->count(), 2);
    page.RzComboBox_RemoteHost->setCurrentIndex(1);
    // A locked channel must not be offered, so 通道2 is missing from the list below.
    f.Info->RemoteChannelList.FindByID("C2")->IsLocked = 1;
    page.RzComboBox_RemoteChannelDropDown();
    std::vector<std::string> channels;
    for (int i = 0; i < page.RzComboBox_RemoteChannel->count(); ++i)
        channels.push_back(page.RzComboBox_RemoteChannel->itemText(i).toStdString());
    EXPECT_EQ(channels, (std::vector<std::string>{"全部", "通道1", "通道3", "通道4"}));
    // Position 2 is now 通道3, and the request must carry that channel's index 3, not its place in
    // the list.
    page.RzComboBox_RemoteChannel->setCurrentIndex(2);
    page.RzComboBox_AlarmKindDropDown();
    // The second kind listed has code 9, which shows that the code is sent and not the position.
    page.RzComboBox_AlarmKind->setCurrentIndex(2);
    // The state box counts from 全部 at position 0, sent as -1, so position 3 means status 2.
    page.RzComboBox_State->setCurrentIndex(3);
    page.RzComboBox_DelName->setEditText("张三");
    page.RzDateTimePicker_StartDate->setDate(QDate(2026, 12, 1));
    page.RzDateTimePicker_StartTime->setTime(QTime(8, 30, 0));
    page.RzBmpButton_Search->click();
    TZorvikPack& sent = LastSearch()->pack;
    EXPECT_EQ(sent.FieldByName(1, "RemoteHostID").AsString(), "H1");
    EXPECT_EQ(sent.FieldByName(1, "ChannelIndex").AsString(), "3");
    EXPECT_EQ(sent.FieldByName(1, "AlarmKind").AsString(), "9");
    EXPECT_EQ(sent.FieldByName(1, "Status").AsString(), "2");
    EXPECT_EQ(sent.FieldByName(1, "DealMan").AsString(), "张三");
    EXPECT_EQ(sent.FieldByName(1, "Begin_Datetime").AsString(), "2026-12-01 08:30:00");
    // Choosing another recorder starts its channel and kind anew.
    page.RzComboBox_RemoteHostDropDown();
    // Merely opening the recorder list again cuts both boxes back to a single entry, before
    // another recorder is picked.
    EXPECT_EQ(page.RzComboBox_RemoteChannel->count(), 1);
    EXPECT_EQ(page.RzComboBox_AlarmKind->count(), 1);
}

}  // namespace
