// Day templates, week schedules, the record-server schedule page and the
// device search dialog against a stand-in service.

#include "client/admin/tests/AdminTestSupport.h"
#include "client/core/tests/MirrorRows.h"

#include "client/admin/Unit_Form_Config_Alarm.h"
#include "client/admin/Unit_Form_Config_Host_Search.h"
#include "client/admin/Unit_Form_CopyAlarmTask.h"
#include "client/admin/Unit_Form_Config_Record.h"
#include "client/admin/Unit_Form_Config_Record_Server.h"
#include "client/admin/Unit_Handler_LocalDrives.h"
#include "client/admin/Unit_Form_Template.h"
#include "client/admin/Unit_Form_WeekList.h"
#include "client/admin/Unit_Handler_TemplateRules.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QComboBox>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;
using namespace AdminTest;
using Client::Lib::TZorvikPack;

namespace {

// Builds a checked period from two four-digit times: "0800" becomes hour "08" and minute "00".
// Both texts must have at least four characters, because fixed positions are read.
TPeriodInput Period(const char* begin, const char* end) {
    return {true, std::string(begin, 2), std::string(begin + 2, 2), std::string(end, 2), std::string(end + 2, 2)};
}

// The rules apply to all periods in turn: first the 24-hour range, then begin before end, then
// overlap. The message belongs to the first rule that fails, not to the first bad period.
TEST(TemplateRulesTest, PeriodsAreCheckedInOrderRangeOrderOverlap) {
    struct Case {
        TTemplateRules::Periods periods;
        std::string message;
    };
    using P = TTemplateRules::Periods;
    // A period left at its defaults is unchecked and is skipped by every rule, so four of them
    // pass.
    const TPeriodInput none;
    // Periods that touch, such as 08:00-12:00 and 12:00-18:00, pass. Periods 1 and 4 are also
    // compared with each other, not only neighbours. An end of 24:00 is accepted and 24:30 is not,
    // a period of no length is refused, and an hour that is no number counts as out of range.
    const std::vector<Case> cases = {
        {P{Period("0800", "1200"), Period("1200", "1800"), none, none}, ""},
        {P{Period("0900", "1100"), Period("1000", "1200"), none, none}, "时间有交叉，请重新设定"},
        {P{Period("1000", "1200"), none, none, Period("0900", "1100")}, "时间有交叉，请重新设定"},
        {P{none, Period("1800", "0800"), none, none}, "时间段2 起始时间应在结束时间之前"},
        {P{Period("0800", "0800"), none, none, none}, "时间段1 起始时间应在结束时间之前"},
        {P{Period("0000", "2430"), none, none, none}, "时间段1不符合24时制"},
        {P{Period("0000", "2400"), none, none, none}, ""},
        // The range rule is met before the order rule of an earlier period.
        {P{Period("1800", "0800"), none, Period("2500", "2600"), none}, "时间段3不符合24时制"},
        {P{TPeriodInput{true, "x", "00", "12", "00"}, none, none, none}, "时间段1不符合24时制"},
        {P{none, none, none, none}, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(TTemplateRules::Check(cases[i].periods), cases[i].message) << "case " << i;
    // Single digits are padded to two places: 8, 0, 12 and 5 become "08001205". An unchecked
    // period is written as eight zeros.
    TTemplateRules::Periods typed{TPeriodInput{true, "8", "0", "12", "5"}, none, none, none};
    EXPECT_EQ(TTemplateRules::PeriodTexts(typed),
              (std::array<std::string, 4>{"08001205", "00000000", "00000000", "00000000"}));
}

// Provides the local lists with known templates, so a template can be named by its ID in every
// test that builds on this fixture.
class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        info = MakeInfo(home, service.Port());
        // Both lists get the same twelve templates. ID 1 is empty, ID 2 covers 00:00-24:00, and
        // the rest are numbered from 模式1, so ID 5 is 模式3. IDs start at 1 while boxes and trees
        // count from 0: template 5 is item 4.
        for (TTemplateList* list : {&info->RecordTemplateList, &info->AlarmTemplateList})
            for (int id = 1; id <= 12; ++id) {
                auto t = std::make_unique<TTemplate>();
                t->TemplateID = std::to_string(id);
                t->TemplateName = id == 1 ? "空模式" : id == 2 ? "全天模式" : "模式" + std::to_string(id - 2);
                t->TaskStr1 = id == 2 ? "00002400" : "00000000";
                t->TaskStr2 = t->TaskStr3 = t->TaskStr4 = "00000000";
                // Only template 5 has a period of its own, and it is the fourth. A test can tell
                // by it that the right template and the right period are shown.
                if (id == 5) t->TaskStr4 = "20002200";
                list->Append(std::move(t));
            }
    }
    std::vector<std::shared_ptr<FakeRequest>> Sent(const std::string& funNo) { return service.Requests(funNo); }

    FakeService service;
    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    RecordedPrompts prompts;
};

TEST_F(ScheduleTest, WeekListShowsTemplatesAndSchedules) {
    EXPECT_EQ(TForm_WeekList::PeriodText("08001200"), "08:00-12:00");
    EXPECT_EQ(TForm_WeekList::PeriodText("00000000"), "00:00-00:00");
    TForm_WeekList list(nullptr, info->RecordTemplateList, false);
    // Each day is one row. Column 0 holds the day, and the four periods start at column 2, so the
    // fourth one is in column 5.
    for (int day = 0; day < 7; ++day) {
        EXPECT_EQ(list.Box(day)->count(), 12);
        EXPECT_EQ(list.item(day, 2)->text().toStdString(), "00:00-00:00");
    }
    EXPECT_EQ(list.item(6, 0)->text().toStdString(), "星期天");
    // The IDs run from Monday to Sunday. Wednesday gets the all-day template and Friday gets
    // template 5, which shows in its fourth period.
    list.ShowSchedule({"1", "1", "2", "1", "5", "1", "99"});
    EXPECT_EQ(list.item(2, 2)->text().toStdString(), "00:00-24:00");
    EXPECT_EQ(list.item(4, 5)->text().toStdString(), "20:00-22:00");
    // A template the list does not know leaves Sunday without a choice.
    EXPECT_EQ(list.Box(6)->currentIndex(), -1);
    TForm_WeekList::Week read;
    // One day without a choice makes the whole schedule unreadable, so a page cannot save half a
    // week. ShowDefault puts template 1 on every day and makes it readable again.
    EXPECT_FALSE(list.ReadSchedule(read));
    list.ShowDefault();
    ASSERT_TRUE(list.ReadSchedule(read));
    EXPECT_EQ(read, (TForm_WeekList::Week{"1", "1", "1", "1", "1", "1", "1"}));
}

TEST_F(ScheduleTest, TemplateEditorShowsSavesAndRefuses) {
    service.On("TTask.UpdateTemplate", [](TZorvikPack&, TZorvikPack&) { return 1; });
    TForm_Template editor(*info, TForm_Template::RecordTemplates);
    QTreeWidget* tree = editor.RzTreeView_Templet;
    ASSERT_EQ(tree->topLevelItemCount(), 12);
    // The empty and the all-day template are shown but cannot be edited: their panel is disabled.
    for (int fixed : {0, 1}) {
        tree->setCurrentItem(tree->topLevelItem(fixed));
        editor.RzTreeView_TempletClick();
        EXPECT_FALSE(editor.RzPanel2->isEnabled());
    }
    // The loop ended on the all-day template, so its first period ends at hour 24. The hour boxes
    // must therefore allow 24.
    EXPECT_EQ(editor.RzSpinEdit[0][2]->value(), 24);
    // Item 4 is template 5. Its fourth period, 20:00-22:00, is shown as checked and the panel can
    // be used again.
    tree->setCurrentItem(tree->topLevelItem(4));
    editor.RzTreeView_TempletClick();
    EXPECT_TRUE(editor.RzPanel2->isEnabled());
    EXPECT_TRUE(editor.RzCheckBox_Time[3]->isChecked());
    EXPECT_EQ(editor.RzSpinEdit[3][0]->value(), 20);
    EXPECT_EQ(editor.RzSpinEdit[3][2]->value(), 22);

    // Period 2 from 18:00 to 08:00 is refused and nothing is sent.
    editor.RzCheckBox_Time[1]->setChecked(true);
    editor.RzSpinEdit[1][0]->setValue(18);
    editor.RzSpinEdit[1][2]->setValue(8);
    editor.RzBitBtn1Click();
    EXPECT_EQ(prompts.Last(), "时间段2 起始时间应在结束时间之前");
    EXPECT_TRUE(Sent("TTask.UpdateTemplate").empty());

    // Correcting the one hour is enough: the refused save has kept the other entries in the
    // editor.
    editor.RzSpinEdit[1][2]->setValue(19);
    editor.RzEdit_Name->setText(QString::fromUtf8("夜间"));
    editor.RzBitBtn1Click();
    EXPECT_EQ(prompts.Last(), "保存成功");
    auto sent = Sent("TTask.UpdateTemplate");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "TemplateID").AsString(), "5");
    // The whole template is sent, not just the change. Period 1 was never checked and goes out as
    // zeros, and period 4 keeps its old times.
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "TaskStr1").AsString(), "00000000");
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "TaskStr2").AsString(), "18001900");
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "TaskStr4").AsString(), "20002200");
    // After the service agreed, the local list and the tree text are updated without loading the
    // templates again.
    EXPECT_EQ(info->RecordTemplateList.FindByID("5")->TaskStr2, "18001900");
    EXPECT_EQ(tree->topLevelItem(4)->text(0).toStdString(), "夜间");

    // The alarm templates go to their own request; a refusal changes nothing.
    service.On("TAlarmConfig.UpdateTemplate", [](TZorvikPack&, TZorvikPack&) { return 0; });
    TForm_Template alarms(*info, TForm_Template::AlarmTemplates);
    alarms.RzTreeView_Templet->setCurrentItem(alarms.RzTreeView_Templet->topLevelItem(3));
    alarms.RzTreeView_TempletClick();
    alarms.RzEdit_Name->setText("x");
    alarms.RzBitBtn1Click();
    EXPECT_EQ(Sent("TAlarmConfig.UpdateTemplate").size(), 1u);
    EXPECT_EQ(prompts.Last(), "保存失败");
    // The service answered 0, so the local template keeps its old name although the edit box holds
    // "x".
    EXPECT_EQ(info->AlarmTemplateList.FindByID("4")->TemplateName, "模式2");
}

// StorageHow holds three parts joined by underscores: the alarm space, the overwrite flag and the
// alarm flag. They are shown only when all three are there. "500_1_0" gives 500, yes and no, while
// "500" or "1_2" leaves all three columns blank.
TEST(RecordServerRowTest, StorageColumnsComeFromItsThreeParts) {
    TSoftServer server;
    server.SoftServerName = "VOD";
    server.FileSize = 60;
    struct Case {
        const char* how;
        std::vector<std::string> columns;  // alarm space, overwrite, alarm
    };
    // In the last case "true" and "-1" both read as yes, so a flag does not have to be exactly
    // "1".
    for (const Case& c : {Case{"500_1_0", {"500", "是", "否"}}, Case{"500", {"", "", ""}}, Case{"1_2", {"", "", ""}},
                          Case{"", {"", "", ""}}, Case{"9_true_-1", {"9", "是", "是"}}}) {
        server.StorageHow = c.how;
        auto row = TForm_Config_Record_Server::ServerRow(server, "Sim");
        ASSERT_EQ(row.size(), 9u);
        // Columns 4 to 6 are the three storage columns. The row size is checked first, because the
        // range is built from iterators into the row.
        EXPECT_EQ(std::vector<std::string>(row.begin() + 4, row.begin() + 7), c.columns) << c.how;
        EXPECT_EQ(row[2], "Sim");
        EXPECT_EQ(row[7], "60M");
    }
}

TEST_F(ScheduleTest, RecordServerPageSavesOneTaskPerCheckedChannel) {
    AddBranch(*info, "B1", "总部", "-1");
    AddHost(*info, "H1", "B1", 2);
    AddHost(*info, "H2", "B1", 1);
    AddChannel(*info, "C1", "H1", 1);
    AddChannel(*info, "C2", "H1", 2);
    AddChannel(*info, "C3", "H2", 1);
    AddChannel(*info, "C4", "H2", 2, 1);
    // This task keeps the default store type and is found under 0 below: it is the schedule for
    // local recording, kept apart from the recording servers' schedule under 1.
    auto local = std::make_unique<TRecordTask>();
    local->ChannelID = "C1";
    local->Time_Monday = local->Time_Tuesday = local->Time_Wednesday = local->Time_Thursday = local->Time_Friday =
        local->Time_Saturday = local->Time_Sunday = "2";
    info->RecordTaskList.Append(std::move(local));

    TForm_Config_Record_Server page(*info);
    page.show();
    QTreeWidget* tree = page.RzCheckTree_Remote;
    TMyTree finder(*info);
    finder.TreeView = tree;
    ASSERT_EQ(finder.FindChannelNode("C4"), nullptr);  // disabled channels are not offered

    // With no channel checked the page must stop with a message and send nothing.
    page.RzBmpButton_OKClick();
    EXPECT_EQ(prompts.Last(), "没有选择通道");
    EXPECT_TRUE(Sent("TTask.UpdateItems").empty());

    // The local schedule of C1 is not the recording servers' one.
    tree->setCurrentItem(finder.FindChannelNode("C1"));
    page.RzCheckTree_RemoteClick();
    // Index 0 is template 1. Had the local task been used, template 2 at index 1 would be shown.
    EXPECT_EQ(page.WeekList->Box(0)->currentIndex(), 0);

    // C2 is checked itself, while C3 is reached by checking its recorder. C4 is locked and has no
    // node, so it adds no record.
    finder.FindChannelNode("C2")->setCheckState(0, Qt::Checked);
    finder.FindHostNode("H2")->setCheckState(0, Qt::Checked);
    page.WeekList->ShowSchedule({"2", "2", "5", "1", "1", "1", "3"});
    page.RzBmpButton_OKClick();
    EXPECT_EQ(prompts.Last(), "设置成功");
    auto sent = Sent("TTask.UpdateItems");
    ASSERT_EQ(sent.size(), 1u);
    TZorvikPack& pack = sent[0]->pack;
    ASSERT_EQ(pack.RecordCount(), 2);
    EXPECT_EQ(pack.FieldByName(1, "ChannelID").AsString(), "C2");
    EXPECT_EQ(pack.FieldByName(2, "ChannelID").AsString(), "C3");
    for (int rec : {1, 2}) {
        EXPECT_EQ(pack.FieldByName(rec, "StoreType").AsString(), "1");
        EXPECT_EQ(pack.FieldByName(rec, "Time_Wednesday").AsString(), "5");
        // Each place of WeekString stands for a day: it holds the day's number when its template
        // is not the empty one, and 0 otherwise. Templates 2, 2, 5, 1, 1, 1, 3 therefore give
        // "1230007".
        EXPECT_EQ(pack.FieldByName(rec, "WeekString").AsString(), "1230007");
    }
    // The saved tasks are in the local list at once under store type 1. C1 was not checked, so its
    // local task is unchanged and it gets no server task.
    ASSERT_NE(info->RecordTaskList.Find("C2", 1), nullptr);
    EXPECT_EQ(info->RecordTaskList.Find("C1", 0)->Time_Monday, "2");
    EXPECT_EQ(info->RecordTaskList.Find("C1", 1), nullptr);

    tree->setCurrentItem(finder.FindChannelNode("C3"));
    page.RzCheckTree_RemoteClick();
    // The schedule just saved comes back from the local list: Sunday has template 3, which is item
    // 2 of the box.
    EXPECT_EQ(page.WeekList->Box(6)->currentIndex(), 2);
}

// Adds one device model with a default user and password to the schedule fixture, and a service
// that accepts new recorders.
class SearchTest : public ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        TDDKObject* kind = MirrorKind(*info, "7", "Kovi_Sim", "Sim");
        kind->DefaultUser = "admin";
        kind->DefaultPwd = "12345";
        // The answer carries one new ID per record, N1, N2 and so on, in the order of the request.
        // The client needs these to enter the recorders into its own list.
        service.On("TRemoteHost.Add", [](TZorvikPack& request, TZorvikPack& a) {
            for (int rec = 1; rec <= request.RecordCount(); ++rec)
                a.SetFieldValue(rec, "RemoteHostID", "N" + std::to_string(rec));
            return 1;
        });
    }
    // What the control callback does with a plug-in's answer.
    void Found(const std::vector<std::pair<std::string, int>>& devices) {
        info->FoundHostList.Clear();
        for (const auto& [ip, port] : devices) {
            auto host = std::make_unique<TRemoteHost>();
            host->RemoteIP = ip;
            host->RemotePort = port;
            host->ChannelCount = 4;
            host->SerialNumber = "SN" + ip;
            host->WebPort = "80";
            info->FoundHostList.Append(std::move(host));
        }
        // The message goes out after the list is filled, because the dialog reads the list when
        // the message arrives.
        info->Windows.Post(TWindowTargets::SearchHost, WM_SEARCHHOST, 0, 0);
    }
};

TEST_F(SearchTest, SearchFillsTheGridAndAddsTheCheckedRecorders) {
    TForm_Config_Host_Search search(*info, "B1");
    search.WaitLimitMs = 2000;
    std::vector<std::string> commands;
    // Stands in for the call into the control. The block is the text of a pack, which must name
    // the chosen model. The devices are reported before the call returns, so the dialog has to
    // cope with an answer that comes this early.
    search.CallControl = [&](const std::string& key, const std::string& function, const std::string& block) {
        commands.push_back(key + "/" + function);
        TZorvikPack pack;
        pack.LoadFromText(block);
        EXPECT_EQ(pack.FieldByName(1, "DeviceType").AsString(), "Kovi_Sim");
        Found({{"192.168.1.64", 8000}, {"10.0.0.7", 8001}, {"host", 9}});
        return 1;
    };
    search.RzButton_SearchClick();
    EXPECT_EQ(commands, std::vector<std::string>{"Kovi_Sim/Config_SearchHost"});
    ASSERT_EQ(search.ctGrid1->rowCount(), 3);
    EXPECT_EQ(search.ctGrid1->Cell(0, TForm_Config_Host_Search::Name), "64");
    EXPECT_EQ(search.ctGrid1->Cell(2, TForm_Config_Host_Search::Name), "");
    EXPECT_EQ(search.ctGrid1->Cell(0, TForm_Config_Host_Search::User), "admin");
    EXPECT_EQ(search.ctGrid1->Cell(0, TForm_Config_Host_Search::Password), "12345");

    // Nothing is checked yet, so the operator is asked to choose and no request is made.
    search.RzButton_AddClick();
    EXPECT_EQ(prompts.Last(), "请选中一个主机");
    EXPECT_TRUE(Sent("TRemoteHost.Add").empty());

    search.ctGrid1->ToggleCell(0, 0);
    search.ctGrid1->ToggleCell(1, 0);
    // The cells are edited after the search, and the edited values are what is sent. A port that
    // is no number is sent as 0, and the recorder is added all the same.
    search.ctGrid1->SetCell(0, TForm_Config_Host_Search::Name, "门口");
    search.ctGrid1->SetCell(1, TForm_Config_Host_Search::Port, "abc");
    search.RzButton_AddClick();
    EXPECT_EQ(prompts.Last(), "操作成功");
    auto sent = Sent("TRemoteHost.Add");
    ASSERT_EQ(sent.size(), 1u);
    TZorvikPack& pack = sent[0]->pack;
    ASSERT_EQ(pack.RecordCount(), 2);
    EXPECT_EQ(pack.FieldByName(1, "RemoteHostName").AsString(), "门口");
    EXPECT_EQ(pack.FieldByName(1, "BranchID").AsString(), "B1");
    EXPECT_EQ(pack.FieldByName(1, "ProductorID").AsString(), "7");
    // The search gave no such code, so this fixed text is sent in its place.
    EXPECT_EQ(pack.FieldByName(1, "IdentifyCode").AsString(), "无编码");
    EXPECT_EQ(pack.FieldByName(1, "LoginPwd").AsString(), "12345");
    EXPECT_EQ(pack.FieldByName(1, "WebPort").AsString(), "80");
    EXPECT_EQ(pack.FieldByName(2, "RemotePort").AsString(), "0");
    // The ID from the service's answer is used for the new local entry, which shows that the
    // recorders are known without loading the list again.
    EXPECT_NE(info->RemoteHostList.FindByID("N2"), nullptr);
}

// A found device counts as present when both address and port match a known recorder. Add-all
// leaves such rows out, and adding by check box does not.
TEST_F(SearchTest, RecordersAlreadyPresentAreMarkedAndLeftOutOfAddAll) {
    AddHost(*info, "7", "B1", 4)->RemotePort = 8001;  // 10.0.0.7:8001
    TForm_Config_Host_Search search(*info, "B1");
    search.WaitLimitMs = 2000;
    search.CallControl = [&](const std::string&, const std::string&, const std::string&) {
        // The first device is new, the second matches the known recorder, and the third has its
        // address but another port, so it is a different recorder.
        Found({{"192.168.1.64", 8000}, {"10.0.0.7", 8001}, {"10.0.0.7", 8002}});
        return 1;
    };
    search.RzButton_SearchClick();
    ASSERT_EQ(search.ctGrid1->rowCount(), 3);
    EXPECT_FALSE(search.IsPresent(0));
    EXPECT_TRUE(search.IsPresent(1));
    EXPECT_FALSE(search.IsPresent(2));  // same address, another port

    search.RzButton_AddAllClick();
    EXPECT_EQ(prompts.Last(), "操作成功");
    auto sent = Sent("TRemoteHost.Add");
    ASSERT_EQ(sent.size(), 1u);
    // Rows 0 and 2 are sent. Port 8002 in the second record shows that the present row 1 was
    // skipped and not merely the last row dropped.
    ASSERT_EQ(sent[0]->pack.RecordCount(), 2);
    EXPECT_EQ(sent[0]->pack.FieldByName(2, "RemotePort").AsString(), "8002");
    // What was added is marked at once; a second add-all sends nothing.
    for (int row = 0; row < 3; ++row) EXPECT_TRUE(search.IsPresent(row)) << row;
    search.RzButton_AddAllClick();
    EXPECT_EQ(prompts.Last(), "搜索到的主机都已在组织中");
    EXPECT_EQ(Sent("TRemoteHost.Add").size(), 1u);
    // A checked present row is still added: the operator chose it.
    search.ctGrid1->ToggleCell(1, 0);
    search.RzButton_AddClick();
    EXPECT_EQ(Sent("TRemoteHost.Add").size(), 2u);
}

TEST_F(SearchTest, SilentPluginAndEmptyGridEndQuietly) {
    TForm_Config_Host_Search search(*info, "B1");
    // The limit is kept short because this test waits it out in full.
    search.WaitLimitMs = 300;
    // The control reports success but no message ever follows, as when no device answers.
    search.CallControl = [](const std::string&, const std::string&, const std::string&) { return 1; };
    search.RzButton_SearchClick();  // returns once the wait box gave up
    EXPECT_EQ(search.ctGrid1->rowCount(), 0);
    EXPECT_TRUE(prompts.Messages.empty());
    // An empty grid ends without a message. This differs from a grid whose rows are all present,
    // where the operator is told so.
    search.RzButton_AddAllClick();
    EXPECT_TRUE(prompts.Messages.empty());
    EXPECT_TRUE(Sent("TRemoteHost.Add").empty());
    // A late answer still fills the grid.
    Found({{"10.1.1.2", 1}});
    // The message is only posted, so the test has to let events run until the row appears. The
    // dialog still takes it although its own waiting is over.
    EXPECT_TRUE(WaitFor([&] { return search.ctGrid1->rowCount() == 1; }));

    TForm_Config_Host_Search noKind(*info, "B1");
    // Without a chosen model there is nothing to search for, so the click ends at the message. No
    // control callback is set on this dialog.
    noKind.RzComboBox_Product->setCurrentIndex(-1);
    noKind.RzButton_SearchClick();
    EXPECT_EQ(prompts.Last(), "请选择一个设备型号");
}

}  // namespace

namespace {

// Paths are one text joined by "|". AddPath appends at the end without looking for duplicates, and
// RemovePath takes out only the first match: "/d|/e|/d" without "/d" is "/e|/d". Removing a path
// that is not there changes nothing.
TEST(LocalDrivesTest, PathListsAddAndRemoveOneRoot) {
    struct Case {
        const char* paths;
        const char* root;
        const char* added;
        const char* removed;
    };
    for (const Case& c : {Case{"", "/d", "/d", ""}, Case{"/d", "/e", "/d|/e", "/d"},
                          Case{"/d|/e|/d", "/d", "/d|/e|/d|/d", "/e|/d"}, Case{"/d|/e", "/x", "/d|/e|/x", "/d|/e"}}) {
        EXPECT_EQ(TLocalDrives::AddPath(c.paths, c.root), c.added) << c.paths;
        EXPECT_EQ(TLocalDrives::RemovePath(c.paths, c.root), c.removed) << c.paths;
    }
    EXPECT_TRUE(TLocalDrives::HasPath("/d|/e", "/e"));
    // Whole entries are compared, not beginnings: "/data" must not count as "/d".
    EXPECT_FALSE(TLocalDrives::HasPath("/data|/e", "/d"));
    EXPECT_STREQ(TLocalDrives::KindOf("nfs4"), "网络磁盘");
    EXPECT_STREQ(TLocalDrives::KindOf("ext4"), "固定磁盘");
    // ISO 9660 is the file system of optical discs, which are not offered for recording.
    EXPECT_FALSE(TLocalDrives::IsRecordable("iso9660"));
}

TEST_F(ScheduleTest, RecordPageWritesLocalSettingsAndKeepsOneDrive) {
    TForm_Config_Record page(*info);
    page.show();
    // The page may have listed the drives of the machine running the test. They are replaced by
    // two fixed rows, so that the result does not depend on the machine.
    page.ctGrid_Record->Clear();
    page.ctGrid_Record->AddRow({"/d", "", "", ""});
    page.ctGrid_Record->AddRow({"/e", "", "", ""});
    // The setting and the check box are brought into agreement by hand, because the click handler
    // works on both.
    info->SaveRecord("Record_Path", "/d");
    page.ctGrid_Record->SetChecked(0, true);

    // The signal is used here to show that the grid is connected to the page. The later clicks
    // call the handler directly. A click on the unchecked row checks it and appends its path.
    emit page.ctGrid_Record->cellClicked(1, 0);
    EXPECT_TRUE(page.ctGrid_Record->Checked(1));
    EXPECT_EQ(info->IniFile.Record_Path, "/d|/e");
    page.ctGrid_RecordClick(0);
    EXPECT_EQ(info->IniFile.Record_Path, "/e");
    // Row 1 is now the last checked drive. Unchecking it would leave no place to record to, so the
    // page refuses and both the path and the check stay.
    page.ctGrid_RecordClick(1);
    EXPECT_EQ(prompts.Last(), "盘符不能为空");
    EXPECT_EQ(info->IniFile.Record_Path, "/e");
    EXPECT_TRUE(page.ctGrid_Record->Checked(1));

    page.RzComboBox_FileSize->setCurrentIndex(6);
    // Item 6 stands for a file size of 120. The new value is in the settings at once, without a
    // save button.
    EXPECT_EQ(info->IniFile.Record_FileSize, 120);
    page.RzCheckBox_IsOverWrite->click();
    EXPECT_TRUE(info->IniFile.Record_IsOverWrite);
    page.RzNumericEdit_AlarmSize->setValue(2048);
    // A second object reads the file from disk, which shows that each change was written and not
    // only kept in memory.
    TMyIniFile reread(info->HomeFolder + "config.ini");
    reread.Load();
    EXPECT_EQ(reread.Record_FileSize, 120);
    EXPECT_EQ(reread.Record_AlarmSize, 2048);
    EXPECT_EQ(reread.Record_Path, "/e");

    // A channel without a local task shows the empty template every day.
    AddBranch(*info, "B1", "总部", "-1");
    AddHost(*info, "H1", "B1", 1);
    AddChannel(*info, "C1", "H1", 1);
    // The page was built before this channel existed, so it has to be told to refresh. The test
    // then waits until the node appears before using it.
    info->RefreshForms();
    TMyTree finder(*info);
    finder.TreeView = page.RzCheckTree_Remote;
    ASSERT_TRUE(WaitFor([&] { return finder.FindChannelNode("C1") != nullptr; }));
    finder.FindChannelNode("C1")->setCheckState(0, Qt::Checked);
    page.RzBmpButton_OKClick();
    auto sent = Sent("TTask.UpdateItems");
    ASSERT_EQ(sent.size(), 1u);
    // Local recording is sent under store type 0, whereas the record-server page uses 1. Template
    // 1 on all seven days gives a week string of zeros.
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "StoreType").AsString(), "0");
    EXPECT_EQ(sent[0]->pack.FieldByName(1, "WeekString").AsString(), "0000000");
}

}  // namespace

namespace {

// Sets up three device models that differ in their alarm kinds. Model 1 has two channel kinds and
// one kind that is not for channels, model 2 has one channel kind, and model 3 has none.
class AlarmPageTest : public ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        // The 0 marks a kind that does not belong to channels. It must not appear in the kind box
        // when a channel is chosen, so the tests expect 2 kinds there and not 3.
        MirrorAlarmKind(*info, "1", "10", 0, "硬盘满");
        MirrorAlarmKind(*info, "1", "1", 1, "移动侦测");
        MirrorAlarmKind(*info, "1", "2", 1, "视频丢失");
        MirrorAlarmKind(*info, "2", "1", 1, "移动侦测");
        AddBranch(*info, "B1", "总部", "-1");
        AddHost(*info, "H1", "B1", 2);
        AddHost(*info, "H2", "B1", 1);
        // This recorder is of another model, so its channel C9 must be left out when a task of C1
        // is copied to all channels.
        AddHost(*info, "H9", "B1", 1)->ProductorID = "2";
        AddChannel(*info, "C1", "H1", 1);
        AddChannel(*info, "C2", "H1", 2);
        AddChannel(*info, "C3", "H2", 1);
        AddChannel(*info, "C9", "H9", 1);
        AddHost(*info, "H8", "B1", 1)->ProductorID = "3";
        AddChannel(*info, "C8", "H8", 1);
        auto preset = std::make_unique<TPreset>();
        preset->ChannelID = "C1";
        preset->PresetID = 3;
        preset->PresetName = "大门";
        info->PresetList.Append(std::move(preset));
    }
    // Choosing the node is enough for the page to show the channel's alarm kinds. The finder only
    // looks up the node in the page's own tree.
    void Select(TForm_Config_Alarm& page, const char* channel) {
        TMyTree finder(*info);
        finder.TreeView = page.RzTreeView_Remote;
        page.RzTreeView_Remote->setCurrentItem(finder.FindChannelNode(channel));
    }
    // Records of every TAlarmConfig.UpdateItems sent: "object/kind/model".
    std::vector<std::string> SentTasks(size_t request) {
        std::vector<std::string> tasks;
        auto sent = Sent("TAlarmConfig.UpdateItems");
        // A request that was never sent gives an empty list, so the comparison fails with a
        // readable message instead of reading past the end.
        if (request >= sent.size()) return tasks;
        TZorvikPack& pack = sent[request]->pack;
        for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
            std::string object = pack.FieldByName(rec, "ObjectID").AsString();
            std::string kind = pack.FieldByName(rec, "AlarmKind").AsString();
            std::string model = pack.FieldByName(rec, "RealplayModel").AsString();
            tasks.push_back(object + "/" + kind + "/" + model);
        }
        return tasks;
    }
};

// Follows one task through the page: it is saved for C1, shown again after a change of kind,
// copied to the other kind, and then copied to the other channels of the same model. Each step
// adds one request, so the index given to SentTasks is the number of the step.
TEST_F(AlarmPageTest, SaveShowsAndCopiesToKindsAndChannels) {
    TForm_Config_Alarm page(*info);
    page.show();
    Select(page, "C1");
    ASSERT_EQ(page.RzComboBox_AlarmKind->count(), 2);
    EXPECT_EQ(page.RzLabel6->text().toStdString(), "移动侦测_报警周期配置：");
    EXPECT_EQ(page.RzComboBox_AlarmKind_Copy->count(), 2);  // "全部报警类型" and the other kind
    // The presets are filled in when the box is opened. Preset 3 is item 2 and shows its name, and
    // preset 4 has none and shows its number.
    page.RzComboBox_PresetDropDown();
    EXPECT_EQ(page.RzComboBox_Preset->itemText(2).toStdString(), "大门");
    EXPECT_EQ(page.RzComboBox_Preset->itemText(3).toStdString(), "4");

    // Ticking the text option fills in the name of the alarm kind as the text.
    page.RzCheckBox_IsText->click();
    EXPECT_EQ(page.RzEdit_IsText->text().toStdString(), "移动侦测");
    page.RzCheckBox_IsRecord->setChecked(true);
    page.RzSpinEdit_Record->setValue(40);
    page.RzRadioButton_Map->setChecked(true);
    page.WeekList->ShowSchedule({"2", "2", "2", "2", "2", "2", "2"});
    page.RzBmpButton_SaveClick();
    EXPECT_EQ(prompts.Last(), "设置成功");
    // The last part is "1" because the map option was chosen. It is followed through the copies
    // below.
    EXPECT_EQ(SentTasks(0), std::vector<std::string>{"C1/1/1"});
    const TAlarmTask* saved = info->AlarmTaskList.Find(1, "C1", "1");
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->IsVideo);
    EXPECT_EQ(saved->VideoMinutes, 40);

    // Another kind shows the defaults; coming back shows the saved task.
    page.RzComboBox_AlarmKind->setCurrentIndex(1);
    page.RzComboBox_AlarmKindChange();
    EXPECT_FALSE(page.RzCheckBox_IsRecord->isChecked());
    EXPECT_TRUE(page.RzRadioButton_Realplay->isChecked());
    page.RzComboBox_AlarmKind->setCurrentIndex(0);
    page.RzComboBox_AlarmKindChange();
    EXPECT_TRUE(page.RzCheckBox_IsRecord->isChecked());
    EXPECT_TRUE(page.RzRadioButton_Map->isChecked());
    // The schedule came back with the task: item 1 is template 2.
    EXPECT_EQ(page.WeekList->Box(3)->currentIndex(), 1);

    // "全部报警类型": one task per kind of the box, the chosen one included.
    page.RzComboBox_AlarmKind_Copy->setCurrentIndex(0);
    page.RzBmpButton_CopyClick();
    // Kind 2 has never been saved itself and takes over the settings of kind 1, including the map
    // option.
    EXPECT_EQ(SentTasks(1), (std::vector<std::string>{"C1/1/1", "C1/2/1"}));

    // "全部" channels: every channel of the same device kind, every channel kind.
    QTimer::singleShot(0, [&] { page.CopyDialog()->OKClick(); });
    page.RzComboBox_Channel_Copy->setCurrentIndex(TForm_Config_Alarm::AllTargets);
    page.RzComboBox_Channel_CopyCloseUp();
    // C9 and C8 belong to recorders of other models and are missing. The source channel C1 is part
    // of the result.
    EXPECT_EQ(page.CopyDialog()->Result(), (std::vector<std::string>{"C1", "C2", "C3"}));
    // Three channels times two kinds make six tasks in a single request, grouped by channel.
    EXPECT_EQ(SentTasks(2), (std::vector<std::string>{"C1/1/1", "C1/2/1", "C2/1/1", "C2/2/1", "C3/1/1", "C3/2/1"}));
    EXPECT_EQ(prompts.Last(), "设置成功");
}

// The copy checks its conditions in order: a channel must be chosen, it must have a saved task,
// and the dialog must end with at least one target. Until then no copy is sent.
TEST_F(AlarmPageTest, CopyNeedsAConfiguredObjectAndAChosenTarget) {
    TForm_Config_Alarm page(*info);
    page.show();
    page.RzComboBox_Channel_Copy->setCurrentIndex(TForm_Config_Alarm::ChosenTargets);
    page.RzComboBox_Channel_CopyCloseUp();
    EXPECT_EQ(prompts.Last(), "请选择一个报警对象");
    Select(page, "C2");
    page.RzComboBox_Channel_CopyCloseUp();
    EXPECT_EQ(prompts.Last(), "当前报警对象没有配置");
    // This gives C2 a task, so the next attempt gets as far as the dialog. It is also the one
    // request counted below.
    page.RzBmpButton_SaveClick();

    // "自定义" with nothing checked keeps the dialog open.
    QTimer::singleShot(0, [&] {
        // Runs while the dialog is open, since the call that opens it does not return before it
        // closes. A refused OK leaves it open, so the reject at the end is needed for the test to
        // go on.
        page.CopyDialog()->OKClick();
        EXPECT_EQ(prompts.Last(), "请选择通道");
        EXPECT_TRUE(page.CopyDialog()->isVisible());
        page.CopyDialog()->reject();
    });
    page.RzComboBox_Channel_CopyCloseUp();
    // Still only the request of the save: the rejected dialog has sent nothing.
    EXPECT_EQ(Sent("TAlarmConfig.UpdateItems").size(), 1u);

    // A recorder of a kind without channel alarms: nothing to save or copy.
    Select(page, "C8");
    // Model 3 has no alarm kinds, so the box is empty, and saving or copying must end without a
    // request.
    EXPECT_EQ(page.RzComboBox_AlarmKind->count(), 0);
    page.RzBmpButton_SaveClick();
    page.RzBmpButton_CopyClick();
    EXPECT_EQ(Sent("TAlarmConfig.UpdateItems").size(), 1u);
}

}  // namespace
