// The administration windows offscreen, driven through object names.

#include "client/admin/tests/AdminTestSupport.h"

#include "client/admin/Unit_Form_Branch_Add.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/admin/Unit_Form_Config.h"
#include "client/admin/Unit_Form_Config_Host.h"
#include "client/admin/Unit_Form_Config_User.h"
#include "client/admin/Unit_Form_Manage.h"
#include "client/admin/Unit_Form_Manage_DDK.h"
#include "client/admin/Unit_Form_Manage_Log.h"
#include "client/admin/Unit_Form_Manage_State.h"
#include "client/widgets/Unit_Form_CheckTreeView.h"
#include "client/admin/Unit_Handler_FunctionRights.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QLabel>

#include <filesystem>
#include <fstream>

using namespace Client;
using namespace ClientTest;
using namespace AdminTest;
using Client::Lib::TZorvikPack;

namespace {

// Gives each test the same small organisation beside a fake service that records requests.
// Recorder 1 is enabled, recorder 2 is disabled and recorder 3 has an unknown kind. The row counts
// and cell texts expected below rest on these entries, so a change here shifts several tests.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        info = MakeInfo(home, service.Port());
        TZorvikPack kinds;
        kinds.SetFieldValue(1, "DeviceID", "1");
        kinds.SetFieldValue(1, "DeviceName", "模拟设备");
        kinds.SetFieldValue(1, "DeviceKey", "SIM");
        info->DDKList.LoadFromText(kinds.GetText());
        AddBranch(*info, "B1", "总部", "-1");
        AddBranch(*info, "B2", "东区", "B1");
        AddHost(*info, "1", "B1", 2);
        AddHost(*info, "2", "B1", 1, 1);
        // Kind 99 is missing from the list loaded above, so no name or key can be found for this
        // recorder.
        AddHost(*info, "3", "B1", 1)->ProductorID = "99";
        AddChannel(*info, "C1", "1", 1);
        // Both the channel and its recorder start disabled, so an enable request for C2 would be a
        // real change that the recorder's state has to stop.
        AddChannel(*info, "C2", "2", 1, 1);
    }
    // Looks a widget up by type and object name. ASSERT_NE needs a void function, so a failed
    // lookup is recorded with the name and null still goes back to the caller.
    template <class T>
    T* Find(QWidget* w, const char* name) {
        T* found = w->findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Members are destroyed in reverse order, so the global object goes before the home folder and
    // the service it was built on.
    FakeService service;
    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    RecordedPrompts prompts;
};

}  // namespace

TEST_F(WindowsTest, ContainerShowsTheFirstAllowedPageAndRefusesOthers) {
    // Just the sixth of the twelve rights is set. It allows the recorder page but not the user
    // page, so the window has to open on the former.
    info->CurrentUser->CompetenceString = "0|0|0|0|0|1|0|0|0|0|0|0";
    TForm_Config config(*info);
    config.resize(1000, 600);
    config.show();
    ASSERT_NE(config.CurrentForm(), nullptr);
    EXPECT_EQ(config.CurrentForm()->objectName(), "TForm_Config_Host");
    Find<QPushButton>(&config, "Image_User")->click();
    EXPECT_EQ(prompts.Last(), "用户没有权限");
    // The refused click must also leave the current page index where it was.
    EXPECT_EQ(config.Logic().Current(), 1);
    // The handler toggles: the first call folds the side panel to 10 pixels and the second brings
    // back 240.
    config.Image_Right_RightClick();
    EXPECT_EQ(config.RzPanel_Right_MainBK->width(), 10);
    config.Image_Right_RightClick();
    EXPECT_EQ(config.RzPanel_Right_MainBK->width(), 240);

    // With three rights in place of twelve, and none for the management pages, the window must
    // still open, just without a page.
    info->CurrentUser->CompetenceString = "1|0|1";
    TForm_Manage manage(*info);
    manage.show();
    EXPECT_EQ(manage.CurrentForm(), nullptr);
}

TEST_F(WindowsTest, OrganisationPageListsChecksSyncsAndOpensWebPages) {
    TForm_Config_Host page(*info);
    std::vector<std::string> commands;
    // Notes the device key and command in place of a device call. The result 1 lets the time sync
    // carry on to its closing prompt.
    page.CallControl = [&](const std::string& key, const std::string& cmd, const std::string&) {
        commands.push_back(key + ":" + cmd);
        return 1;
    };
    std::vector<std::string> urls;
    page.OpenUrl = [&](const std::string& url) { urls.push_back(url); };
    page.resize(1000, 600);
    page.show();
    auto* hosts = Find<TCheckGrid>(&page, "ctGrid_RemoteHost");
    ASSERT_EQ(hosts->rowCount(), 3);
    // Rows follow the order in which SetUp added the recorders: row 0 turns kind 1 into its name,
    // row 1 shows the disabled state and row 2 stays blank for the unknown kind 99.
    EXPECT_EQ(hosts->Cell(0, 5), "模拟设备");
    EXPECT_EQ(hosts->Cell(1, 7), "禁用");
    EXPECT_EQ(hosts->Cell(2, 5), "");
    // The page opens with the first recorder checked and its single channel, C1, in the lower
    // grid.
    EXPECT_TRUE(hosts->Checked(0));
    EXPECT_EQ(Find<TCheckGrid>(&page, "ctGrid_RemoteChannel")->rowCount(), 1);

    // The root branch offers only "新增分支".
    page.PrepareBranchMenu(page.RzTreeView_Branch->topLevelItem(0)->child(0));
    // The tree's top item lies above the branches, so its first child is B1, whose parent is "-1".
    EXPECT_FALSE(page.Menu_Branch_Del->isEnabled());
    EXPECT_TRUE(page.Menu_Branch_Add->isEnabled());

    hosts->SetAllChecked(true);
    Find<QPushButton>(&page, "RzBmpButton_RemoteHost_Update")->click();
    EXPECT_EQ(prompts.Last(), "请不要选择多个主机");
    Find<QPushButton>(&page, "RzBmpButton2")->click();
    // Three recorders are checked but two commands are expected. The disabled recorder 2 is still
    // synced, while recorder 3 has no known kind and so no key to send a command with.
    EXPECT_EQ(commands, (std::vector<std::string>{"SIM:Config_Timing", "SIM:Config_Timing"}));
    EXPECT_EQ(prompts.Last(), "前端设备时间已与本机电脑同步");
    hosts->SetAllChecked(false);
    // Update wants exactly one checked recorder: several gave one prompt above, and none gives
    // another here.
    Find<QPushButton>(&page, "RzBmpButton_RemoteHost_Update")->click();
    EXPECT_EQ(prompts.Last(), "请选择一个主机");

    // The checks were cleared above, so this toggle leaves row 0 as the single checked recorder.
    hosts->ToggleCell(0, 0);
    Find<QPushButton>(&page, "RzBmpButton_WebView")->click();
    EXPECT_EQ(urls, (std::vector<std::string>{"http://10.0.0.1:80"}));
    EXPECT_EQ(info->RemoteHostList.FindByID("1")->WebPort, "80");

    // A channel of a disabled recorder is not enabled.
    hosts->selectRow(1);
    // Called directly after the row is selected, so that the channel grid is filled for recorder 2
    // before its rows are counted.
    page.ctGrid_RemoteHostClick();
    auto* channels = Find<TCheckGrid>(&page, "ctGrid_RemoteChannel");
    ASSERT_EQ(channels->rowCount(), 1);
    channels->SetAllChecked(true);
    // Last() would still return an earlier message, so the count is what shows that no new prompt
    // came up.
    size_t before = prompts.Messages.size();
    Find<QPushButton>(&page, "RzBmpButton_RemoteChannel_Enable")->click();
    EXPECT_EQ(prompts.Messages.size(), before);
    EXPECT_TRUE(service.Requests("TRemoteChannel.SetIsLocked").empty());
}

TEST_F(WindowsTest, DialogOKRunsOnceWhileItsRequestRuns) {
    TForm_Branch_Add dialog(*info, "B1");
    dialog.RzEdit_Name->setText(QString::fromUtf8("西区"));
    // A second click arrives while the first request lets events through.
    QTimer::singleShot(0, &dialog, [&] { dialog.OKClick(); });
    // The timer is queued before this call, so it can fire while this OKClick is still on the
    // stack waiting for its request.
    dialog.OKClick();
    // Runs whatever is still queued, so that a late second click would show up in the request
    // count.
    QCoreApplication::processEvents();
    EXPECT_EQ(service.Requests("TBranch.Add").size(), 1u);
    EXPECT_EQ(dialog.Tag(), 0);
}

TEST_F(WindowsTest, UserPageListsUsersAndBuildsBothTrees) {
    auto user = std::make_unique<TUser>();
    user->Code = "op";
    user->IsAdmin = false;
    user->Disabled = true;
    info->UserList.Append(std::move(user));
    TForm_Config_User page(*info);
    page.resize(1000, 600);
    page.show();
    auto* grid = Find<TCheckGrid>(&page, "ctGrid_User");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->Cell(0, 3), "操作员");
    EXPECT_EQ(grid->Cell(0, 4), "禁用");
    EXPECT_EQ(Find<QTreeWidget>(&page, "ctTree1")->topLevelItemCount(), 2);
    EXPECT_EQ(Find<QTreeWidget>(&page, "ctTree2")->topLevelItemCount(), 1);
    // A group row's check sets the rows below it.
    grid->selectRow(0);
    auto* tree = static_cast<TCheckTreeView*>(Find<QTreeWidget>(&page, "ctTree1"));
    tree->CheckClick(6, 0, 1);
    // The first five rights stay 0 and the last seven turn to 1, so the click reached one group
    // and left the other alone.
    EXPECT_EQ(TFunctionRights::StringOf(page.Page.FunctionTree), "0|0|0|0|0|1|1|1|1|1|1|1");
}

TEST_F(WindowsTest, LogPageSearchWithStartAfterEndSendsNothing) {
    TForm_Manage_Log page(*info);
    page.show();
    EXPECT_EQ(Find<QComboBox>(&page, "RzComboBox_RemoteChannel")->count(), 1);
    // The end date keeps the page's own default, so a start two days ahead is enough to reverse
    // the range.
    page.RzDateTimePicker_StartDate->setDate(QDate::currentDate().addDays(2));
    Find<QPushButton>(&page, "RzBmpButton_Search")->click();
    EXPECT_EQ(page.RzTreeView->topLevelItem(0)->childCount(), 0);
    page.RzDateTimePicker_StartDate->setDate(QDate::currentDate().addDays(-2));
    Find<QPushButton>(&page, "RzBmpButton_Search")->click();
    EXPECT_EQ(page.RzTreeView->topLevelItem(0)->childCount(), 3);
    // The count covers both clicks: a single request means that the reversed range sent none and
    // the corrected one sent one.
    EXPECT_EQ(service.Requests("TLog.Retrieve_LoginLog").size(), 1u);
    EXPECT_FALSE(Find<QPushButton>(&page, "RzLabel_DownPage")->isEnabled());
}

TEST_F(WindowsTest, PluginPageHoverZones) {
    TForm_Manage_DDK plugins(*info);
    plugins.show();
    EXPECT_EQ(plugins.RzListView->count(), 1);
    // The images form two sets, based at 0 and 10. At x 900 the base moves up by one (0 to 1, 10
    // to 11) and at x 950 by two (0 to 2). A point outside the zones falls back to the base, as 1
    // does at y 2 and 11 at x 100. With held set, image 0 stays 0 even at x 900.
    struct Case {
        int image, x, y;
        bool held;
        int expected;
    } cases[] = {{0, 900, 10, false, 1}, {10, 900, 10, false, 11}, {0, 950, 10, false, 2},
                 {0, 900, 10, true, 0},  {1, 900, 2, false, 0},    {11, 100, 10, false, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(TForm_Manage_DDK::HoverImage(c.image, c.x, c.y, 1000, 36, c.held), c.expected) << c.x;
}

TEST(StateReportName, TheWorkbookIsSavedWithItsOwnExtension) {
    // An .xlsx ending is accepted in either case and kept as typed, and .xls is replaced. Another
    // ending such as .txt counts as part of the name, so .xlsx is added after it. The dot in the
    // folder name is left alone.
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/report.xlsx", "/tmp/report.xlsx"}, {"/tmp/report.XLSX", "/tmp/report.XLSX"},
        {"/tmp/report.xls", "/tmp/report.xlsx"},  {"/tmp/report.XLS", "/tmp/report.xlsx"},
        {"/tmp/report", "/tmp/report.xlsx"},      {"/tmp/v1.2/report.txt", "/tmp/v1.2/report.txt.xlsx"},
    };
    for (const auto& [typed, saved] : cases) EXPECT_EQ(TForm_Manage_State::WorkbookName(typed), saved) << typed;
}

TEST_F(WindowsTest, StatePageListsRecordersAndWritesTheReport) {
    TForm_Manage_State page(*info);
    // Stops the page's own refresh, so that the Timer1Timer call below is the update being tested.
    page.StopRefresh();
    page.CpuPercent = [] { return 42; };
    page.Timer1Timer();
    EXPECT_EQ(page.ctGrid->rowCount(), 3);
    EXPECT_EQ(page.RzLabel_CPU->text(), "42%");
    std::string file = home.Path() + "report.xlsx";
    { std::ofstream(file) << "old"; }
    // Answering no to the prompt must make the export fail and leave the three bytes of "old" in
    // place.
    prompts.Answer = false;
    EXPECT_FALSE(page.ExportToExcel(file));
    EXPECT_EQ(std::filesystem::file_size(file), 3u);
    prompts.Answer = true;
    EXPECT_TRUE(page.ExportToExcel(file));
    // A workbook is a zip archive.
    std::ifstream written(file, std::ios::binary);
    // The old content would give "ol" here, so "PK" also shows that the file was really replaced.
    char magic[2] = {};
    written.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "PK");
    // The test creates neither of these folders, so the export has to make both levels itself.
    std::string nested = home.Path() + "reports/2026/state.xlsx";
    EXPECT_TRUE(page.ExportToExcel(nested));
    EXPECT_TRUE(std::filesystem::exists(nested));
}
