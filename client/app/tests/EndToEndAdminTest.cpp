// The administration modules as an operator meets them: every page button
// of both containers and the rights that guard them, the device search
// adding what the simulated device finds, time sync and remote
// configuration reaching the device, recorder bindings kept through an
// edit, server programs, time templates and record-server schedules that
// the recording server then gets, an alarm setting whose linkage reaches
// the device, the state page's processor and traffic figures, the log
// browser's paging and the local settings.

#include "client/app/tests/EndToEndSupport.h"

#include "client/admin/Unit_Form_AdminContainer.h"
#include "client/admin/Unit_Form_Config_Host_Search.h"
#include "client/admin/Unit_Form_Manage_State.h"
#include "client/admin/Unit_Form_WeekList.h"
#include "client/admin/Unit_Handler_HeatPanel.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace Client;
using namespace ClientEndToEnd;
using Pack = Zorvik::CPack;

// The simulated device kind (its plug-in's DeviceID).
constexpr const char* kSimKind = "100";

// Waits until a pop-up says text.
::testing::AssertionResult PopsUp(const char* text) {
    if (WaitFor([&] { return PoppedUp(QString::fromUtf8(text)); })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no pop-up \"" << text << "\"";
}

// Used before a step whose message may equal an earlier one, so that PopsUp can be met only by a
// pop-up raised after this call.
void ClearPopUps() { Client::Lib::TZorvikFormUIWithMsnMsg::FreeAll(); }

// Chooses entry index of box as an operator does (the list closes on it).
void Choose(QComboBox* box, int index) {
    // An ASSERT in a helper leaves the helper and not the test that called it: a missing box is
    // reported as a failure, but the calling test goes on with its next step.
    ASSERT_NE(box, nullptr);
    ASSERT_LT(index, box->count());
    // Qt sends activated for a choice made by the user, not for setCurrentIndex, so the signal is
    // emitted by hand to run the page's handlers for it.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// setCurrentCell moves the current cell without a click, so cellClicked is sent as well. The tests
// use column 0 to tick a row; clicking the same cell again takes the tick away.
void ClickCell(QTableWidget* grid, int row, int column) {
    ASSERT_NE(grid, nullptr);
    grid->setCurrentCell(row, column);
    emit grid->cellClicked(row, column);
}

// The same pairing for a tree: the current item is set first, because a handler of itemClicked may
// read it from the tree instead of from the argument.
void ClickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
    ASSERT_NE(node, nullptr);
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
}

// Records count from 1, so loops over a pack run from 1 up to and including GetRecordCount().
std::string Field(Pack& pack, const char* name, int record = 1) { return pack.GetFieldValue(name, record); }

// The grid's last column takes what the others leave of its width (less 18
// for the scroll bar), when they leave any.
::testing::AssertionResult FillsItsWidth(QTableWidget* grid) {
    if (!grid || grid->columnCount() < 2) return ::testing::AssertionFailure() << "no grid";
    const int last = grid->columnCount() - 1;
    // With a grid 618 wide and two earlier columns of 200 each, 618 - 18 - 400 leaves 200, which
    // the last column must have exactly.
    int rest = grid->width() - 18;
    for (int c = 0; c < last; ++c) rest -= grid->columnWidth(c);
    // When the other columns use up the width, rest is 0 or less and the last column may have
    // whatever width it likes. A hidden grid fails in either case, so callers skip those first.
    if (grid->isVisible() && (grid->columnWidth(last) == rest || rest <= 0)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << grid->objectName().toStdString() << ": last column "
                                         << grid->columnWidth(last) << " of " << rest << " left, visible "
                                         << grid->isVisible();
}

// Adds to the common fixture a direct line to the service, beside the running client. Tests act
// through the pages and then ask the service, so they check what was really stored and not merely
// what a page displays.
class AdminEndToEnd : public EndToEnd {
protected:
    // A request to the service without the operator's fields (the reads and
    // what server programs send).
    Pack Ask(const std::string& request, const std::vector<std::pair<std::string, std::string>>& fields) {
        // Logs in at the first request and remembers it for the rest of the test; after a failed
        // login the next request tries again.
        if (!loggedIn_) loggedIn_ = service_.Login("admin", "809317") == "1";
        Pack ask, answer;
        ask.SetFunNo(request);
        for (const auto& [name, value] : fields) ask.AddFieldValue(name, 1, value);
        // A failed exchange is recorded but does not stop the test. The answer is returned as it
        // is, so callers that depend on it check its error number or record count.
        EXPECT_TRUE(service_.Exchange(ask, answer)) << request;
        return answer;
    }
    // The id -1 asks for all recorders, not for one of them; the other Retrieve requests in these
    // tests use it in the same way.
    Pack Recorders() { return Ask("TRemoteHost.Retrieve", {{"RemoteHostID", "-1"}}); }
    QWidget* ConfigPage(const char* button) { return OpenPage(TMainLogic::Config, "Image_Config", button); }
    QWidget* ManagePage(const char* button) { return OpenPage(TMainLogic::Manage, "Image_Manage", button); }
};

// ---- Containers and rights ----

// The periods of a page's week list show whole, and so does the root of a
// drive of its drive grid or, when too long for the column, its tool tip.
void ExpectWholeTexts(QWidget* page) {
    for (auto* week : page->findChildren<TForm_WeekList*>())
        for (int day = 0; day < week->rowCount(); ++day)
            for (int period = 2; period < week->columnCount(); ++period)
                EXPECT_TRUE(ShowsWhole(week, day, period)) << week->item(day, period)->text().toStdString();
    // A page without this grid is finished after its week lists, so the function can be called for
    // pages of either kind.
    auto* drives = Find<TCheckGrid>(page, "ctGrid_Record");
    if (!drives) return;
    // The state page lists the drives at its first refresh.
    WaitFor([&] { return drives->rowCount() > 0; }, 3000);
    EXPECT_GT(drives->rowCount(), 0);
    // An empty header over the first column marks a leading column that does not hold the root,
    // which then stands in column 1; with a header text there the root is in column 0.
    const int root = drives->horizontalHeaderItem(0)->text().isEmpty() ? 1 : 0;
    for (int row = 0; row < drives->rowCount(); ++row)
        EXPECT_TRUE(ShowsWhole(drives, row, root) ||
                    drives->item(row, root)->toolTip() == drives->item(row, root)->text())
            << drives->Cell(row, root);
}

// How a page sizes the columns of its grids.
enum class Columns { Free, FillLast, DrivesWhole };

// One row for each page button. moduleButton brings the container to the front, button picks the
// page inside it and form is the class that must appear. module is needed as well, because
// Image_Alarm is the name of a button in both containers.
struct PageCase {
    int module;
    const char* moduleButton;
    const char* button;
    const char* form;
    const char* shot;  // null: another case shoots the page with its data
    Columns columns;
};

// Shared by the test that opens each page and the one that checks rights. A page added here must
// also be put into the granted set of the rights test if the rights string there opens it;
// otherwise that test expects a refusal.
const PageCase kPages[] = {
    {TMainLogic::Config, "Image_Config", "Image_Host", "TForm_Config_Host", "admin-config-organisation",
     Columns::FillLast},
    {TMainLogic::Config, "Image_Config", "Image_SoftServer", "TForm_Config_SoftServer", "admin-config-servers",
     Columns::FillLast},
    {TMainLogic::Config, "Image_Config", "Image_Record", "TForm_Config_Record", "admin-config-record",
     Columns::DrivesWhole},
    {TMainLogic::Config, "Image_Config", "Image_Record_Server", "TForm_Config_Record_Server", nullptr,
     Columns::FillLast},
    {TMainLogic::Config, "Image_Config", "Image_Alarm", "TForm_Config_Alarm", nullptr, Columns::Free},
    {TMainLogic::Config, "Image_Config", "Image_User", "TForm_Config_User", nullptr, Columns::Free},
    {TMainLogic::Manage, "Image_Manage", "Image_State", "TForm_Manage_State", nullptr, Columns::FillLast},
    {TMainLogic::Manage, "Image_Manage", "Image_DDK", "TForm_Manage_DDK", "admin-manage-plugins", Columns::Free},
    {TMainLogic::Manage, "Image_Manage", "Image_Login", "TForm_Manage_Login", "admin-manage-online-users",
     Columns::FillLast},
    {TMainLogic::Manage, "Image_Manage", "Image_Alarm", "TForm_Manage_Alarm", "admin-manage-alarms", Columns::FillLast},
    {TMainLogic::Manage, "Image_Manage", "Image_Log", "TForm_Manage_Log", nullptr, Columns::FillLast},
};

TEST_F(AdminEndToEnd, EveryButtonOfBothContainersShowsItsPage) {
    StartClient();
    for (const PageCase& c : kPages) {
        QWidget* page = OpenPage(c.module, c.moduleButton, c.button);
        ASSERT_NE(page, nullptr) << c.button;
        EXPECT_TRUE(IsForm(page, c.form)) << c.button << " shows " << page->metaObject()->className();
        EXPECT_TRUE(page->isVisible()) << c.form;
        // Sized at the first show already, without a resize of the window.
        for (auto* grid : page->findChildren<TCheckGrid*>()) {
            // A page can hold a grid behind the one on show, as the log browser does with its two
            // log types. A hidden grid would fail FillsItsWidth, although nothing is wrong with
            // it.
            if (!grid->isVisible()) continue;
            // Pages marked Free get no check of their column widths; their week lists and drive
            // grids are still checked below.
            if (c.columns == Columns::FillLast) {
                EXPECT_TRUE(FillsItsWidth(grid)) << c.form;
            } else if (c.columns == Columns::DrivesWhole) {
                // The drives' sizes and types show whole; the root gets the rest.
                for (int row = 0; row < grid->rowCount(); ++row)
                    for (int column = 2; column < grid->columnCount(); ++column)
                        EXPECT_TRUE(ShowsWhole(grid, row, column)) << grid->Cell(row, column);
            }
        }
        ExpectWholeTexts(page);
        if (c.shot) Shoot(page, c.shot);
    }
    // Pressing the shown page's button again keeps the very same page.
    QWidget* log = ManagePage("Image_Log");
    EXPECT_EQ(ManagePage("Image_Log"), log);
}

TEST_F(AdminEndToEnd, AUserWithoutARightIsRefusedThatPageAndKeepsTheOthers) {
    // State (2), logs (5), organisation (6) and record schedules (8) only.
    const std::string rights = "0|1|0|0|1|1|0|1|0|0|0|0";
    // Counted from 1, the ones in the rights string stand at 2, 5, 6 and 8. Four flags open five
    // pages, because the record schedule flag covers both record pages. The password goes to the
    // service as its MD5 digest, while the client is started with the plain text, as typed by an
    // operator.
    Pack added = Request("TUser.Add", {{"Code", "guard"},
                                       {"EmployeeName", "值班员"},
                                       {"Pwd", Client::Lib::MD5String("guard1")},
                                       {"IsAdmin", "0"},
                                       {"IsLocked", "1"},
                                       {"CompetenceString", rights}});
    ASSERT_EQ(added.GetErrNo(), "1") << added.GetErrMsg();
    StartClient("guard", "guard1");

    // Each container first shows the first page the user may open.
    Click(Main(), "Image_Manage");
    // The cast gives null when the module's page is not an administration container, and the
    // assertion below then ends the test before the pointer is used.
    auto* manage = dynamic_cast<TForm_AdminContainer*>(Module(TMainLogic::Manage));
    ASSERT_NE(manage, nullptr);
    ASSERT_NE(manage->CurrentForm(), nullptr);
    EXPECT_TRUE(IsForm(manage->CurrentForm(), "TForm_Manage_State"));
    Click(Main(), "Image_Config");
    auto* config = dynamic_cast<TForm_AdminContainer*>(Module(TMainLogic::Config));
    ASSERT_NE(config, nullptr);
    ASSERT_NE(config->CurrentForm(), nullptr);
    EXPECT_TRUE(IsForm(config->CurrentForm(), "TForm_Config_Host"));

    const std::set<std::string> granted = {"TForm_Manage_State", "TForm_Manage_Log", "TForm_Config_Host",
                                           "TForm_Config_Record", "TForm_Config_Record_Server"};
    for (const PageCase& c : kPages) {
        // The refusal text is the same for each page, so a pop-up left from the previous button
        // would let the next refusal pass unseen.
        ClearPopUps();
        Click(Main(), c.moduleButton);
        auto* container = dynamic_cast<TForm_AdminContainer*>(Module(c.module));
        // The page on show before the click. A refusal must leave exactly this object in place, so
        // the pointers are compared and not the class names.
        QWidget* before = container->CurrentForm();
        Click(container->RzPanel_Right_BK, c.button);
        if (granted.count(c.form)) {
            ASSERT_NE(container->CurrentForm(), nullptr);
            EXPECT_TRUE(IsForm(container->CurrentForm(), c.form)) << c.button;
        } else {
            EXPECT_TRUE(PopsUp("用户没有权限")) << c.button;
            EXPECT_EQ(container->CurrentForm(), before) << c.button;
        }
    }
    // The local settings (11) are not offered either.
    auto* menu = Find<QMenu>(Main(), "PopupMenu1");
    // The signal is sent by hand so that the menu brings its items up to date without being opened
    // on the screen; the enabled state is read after it.
    emit menu->aboutToShow();
    EXPECT_FALSE(menu->findChild<QAction*>("N_LocalConfig")->isEnabled());
}

// ---- Organisation page ----

TEST_F(AdminEndToEnd, DeviceSearchAddsFoundRecordersInOneGoMarksThemAndTheirClocksAreSet) {
    StartClient();
    QWidget* page = ConfigPage("Image_Host");
    ASSERT_TRUE(IsForm(page, "TForm_Config_Host"));
    auto* branches = Find<QTreeWidget>(page, "RzTreeView_Branch");
    ASSERT_GT(branches->topLevelItemCount(), 0);
    ASSERT_GT(branches->topLevelItem(0)->childCount(), 0);
    branches->setCurrentItem(branches->topLevelItem(0)->child(0));

    bool searched = false;
    // The handler is registered before the click that opens the dialog. A modal dialog runs its
    // own event loop inside that click, so statements after the click run only once the dialog has
    // closed. The tests below follow the same order, with a flag that shows the handler ran to its
    // end.
    OnModal("TForm_Config_Host_Search", [&](QWidget* dialog) {
        // The cast is unchecked and rests on the class name given to OnModal.
        auto* search = static_cast<TForm_Config_Host_Search*>(dialog);
        Choose(search->RzComboBox_Product, 0);
        Click(dialog, "RzButton_Search");  // returns once the device answered
        auto* grid = search->ctGrid1;
        // A screen reader names the grid for what it holds.
        EXPECT_EQ(grid->accessibleName(), QString::fromUtf8("搜索结果"));
        // What Plug-Ins/Sim/Sim.ini lists.
        EXPECT_EQ(grid->rowCount(), 3);
        // An EXPECT does not leave the handler, so a wrong count closes the dialog here, before
        // missing rows are read. searched then stays false and the assertion after the click ends
        // the test.
        if (grid->rowCount() != 3) return search->reject();
        EXPECT_EQ(grid->Cell(0, TForm_Config_Host_Search::IP), "192.168.1.64");
        EXPECT_EQ(grid->Cell(0, TForm_Config_Host_Search::Name), "64");
        EXPECT_EQ(grid->Cell(1, TForm_Config_Host_Search::Channels), "8");
        // Rows 0 and 1 are ticked and row 2 is left out on purpose: after the second search it is
        // the one that must not be marked as present.
        ClickCell(grid, 0, 0);
        ClickCell(grid, 1, 0);
        Click(dialog, "RzButton_Add");
        EXPECT_TRUE(PopsUp("操作成功"));
        // A new search marks what the organisation now holds.
        Click(dialog, "RzButton_Search");
        EXPECT_TRUE(search->IsPresent(0));
        EXPECT_TRUE(search->IsPresent(1));
        EXPECT_FALSE(search->IsPresent(2));
        Shoot(dialog, "admin-dialog-device-search");
        searched = true;
        Click(dialog, "RzButton_Close");
    });
    Click(page, "RzBmpButton1");
    ASSERT_TRUE(searched);

    Pack stored = Recorders();
    std::set<std::string> found;
    for (int rec = 1; rec <= stored.GetRecordCount(); ++rec)
        found.insert(Field(stored, "RemoteIP", rec) + "/" + Field(stored, "ChannelCount", rec) + "/" +
                     Field(stored, "SerialNumber", rec));
    EXPECT_EQ(found, (std::set<std::string>{"192.168.1.64/4/SIM0000001", "192.168.1.65/8/SIM0000002"}));

    // The page lists them; their clocks follow this computer's, and one
    // opens its own settings.
    auto* hosts = Find<TCheckGrid>(page, "ctGrid_RemoteHost");
    ASSERT_EQ(hosts->rowCount(), 2);
    // Ticks both recorders at once through the box over the grid, so the time sync has two devices
    // to reach.
    Find<QCheckBox>(page, "RzCheckBox_RemoteHost")->click();
    Click(page, "RzBmpButton2");
    EXPECT_TRUE(PopsUp("前端设备时间已与本机电脑同步"));
    // Row 1 was ticked with the rest, so this click unticks it and leaves a single recorder whose
    // own settings are opened.
    ClickCell(hosts, 1, 0);
    Click(page, "RzBmpButton_RemoteHost_Config");
    std::string log;
    EXPECT_TRUE(WaitFor([&] {
        log = SimLog();
        size_t first = log.find("Config_Timing");
        // Two timing entries are needed, one for each recorder. The second search starts one
        // character after the first hit, so a single entry cannot count twice. The test for npos
        // must stay in front, since npos + 1 wraps to 0 and would search from the beginning again.
        return first != std::string::npos && log.find("Config_Timing", first + 1) != std::string::npos &&
               log.find("Config_RemoteHost") != std::string::npos;
    })) << log;
}

// The edit touches the name and nothing else. The service is then asked directly, so a binding
// that the dialog failed to send back would show there, even if the page still looked right.
TEST_F(AdminEndToEnd, ARecorderBoundToServerProgramsKeepsItsBindingsThroughAnEdit) {
    const std::string server = AddRecordingServer("综合一", "127.0.0.7", true);
    // The same server program is given for both bindings, which the dialog shows in two separate
    // boxes and the service stores in two separate fields.
    const std::string host = AddRecorder("仓库", 4, server, server);
    StartClient();
    QWidget* page = ConfigPage("Image_Host");
    auto* hosts = Find<TCheckGrid>(page, "ctGrid_RemoteHost");
    ASSERT_EQ(hosts->rowCount(), 1);
    // A click toggles the tick, so a row that is ticked already must not be clicked again.
    if (!hosts->Checked(0)) ClickCell(hosts, 0, 0);
    bool edited = false;
    OnModal("TForm_RemoteHost_Update", [&](QWidget* dialog) {
        EXPECT_EQ(Find<QComboBox>(dialog, "RzComboBox_Media")->currentText(), QString::fromUtf8("综合一"));
        EXPECT_EQ(Find<QComboBox>(dialog, "RzComboBox_VOD")->currentText(), QString::fromUtf8("综合一"));
        Shoot(dialog, "admin-dialog-recorder-update");
        Type(dialog, "RzEdit_Name", "仓库东");
        Click(dialog, "RzBmpButton_OK");
        edited = true;
    });
    Click(page, "RzBmpButton_RemoteHost_Update");
    ASSERT_TRUE(edited);
    EXPECT_TRUE(PopsUp("修改主机成功"));
    EXPECT_EQ(hosts->Cell(0, 1), "仓库东");

    Pack stored = Recorders();
    ASSERT_EQ(stored.GetRecordCount(), 1);
    // The unchanged id, with a record count of one, shows that the recorder was altered in place
    // and not stored a second time.
    EXPECT_EQ(Field(stored, "RemoteHostID"), host);
    EXPECT_EQ(Field(stored, "RemoteHostName"), "仓库东");
    EXPECT_EQ(Field(stored, "BindingMediaSvrID"), server);
    EXPECT_EQ(Field(stored, "BindingVodSvrID"), server);
}

// Goes down the hierarchy in the order its parts depend on each other: the recorder is added under
// the new branch, and the channel belongs to the new recorder. The stored values are compared at
// the end, followed by a second edit after a reload from the service.
TEST_F(AdminEndToEnd, BranchRecorderAndChannelDialogsKeepWhatTheOperatorEnters) {
    StartClient();
    QWidget* page = ConfigPage("Image_Host");
    QTreeWidgetItem* west = AddBranchOnPage(page, "西区", "admin-dialog-branch-add");
    ASSERT_NE(west, nullptr);
    OnModal("TForm_Branch_Update", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "西区仓库");
        Type(dialog, "RzEdit_IdentifyCode", "W01");
        Shoot(dialog, "admin-dialog-branch-update");
        Click(dialog, "RzBmpButton_OK");
    });
    page->findChild<QAction*>("Menu_Branch_Update")->trigger();
    EXPECT_TRUE(PopsUp("修改分支成功"));
    // The item found before the edit is read again, so the page has to rename the node in place.
    // If it rebuilt the tree instead, this pointer would dangle.
    EXPECT_EQ(west->text(0), QString::fromUtf8("西区仓库"));

    OnModal("TForm_RemoteHost_Add", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "西门");
        Type(dialog, "RzEdit_IP", "127.0.0.1");
        // The channel count of 2 and the alarm-output count of 6 differ on purpose: one stored in
        // place of the other would be noticed.
        Find<QSpinBox>(dialog, "RzSpinEdit_ChannelCount")->setValue(2);
        Find<QSpinBox>(dialog, "RzSpinEdit_AlarmChannelCount")->setValue(6);
        Shoot(dialog, "admin-dialog-recorder-add");
        // Turns to the second page of the dialog. What is typed there comes back below as
        // Affix_Dealers and Affix_Tel, together with the entries of the first page.
        Click(dialog, "RzBmpButton2");
        Type(dialog, "RzEdit_Agency", "华东经销");
        Type(dialog, "RzEdit_ContactTEL", "0571-1234");
        Shoot(dialog, "admin-dialog-recorder-add-affix");
        Click(dialog, "RzBmpButton_OK");
    });
    Click(page, "RzBmpButton_RemoteHost_Add");
    EXPECT_TRUE(PopsUp("新增主机成功"));
    auto* hosts = Find<TCheckGrid>(page, "ctGrid_RemoteHost");
    ASSERT_EQ(hosts->rowCount(), 1);
    hosts->selectRow(0);
    // Column 1 is clicked because a click in column 0 is for the tick. Choosing the recorder fills
    // the channel grid, whose two rows are waited for next.
    emit hosts->cellClicked(0, 1);
    auto* channels = Find<TCheckGrid>(page, "ctGrid_RemoteChannel");
    ASSERT_TRUE(WaitFor([&] { return channels->rowCount() == 2; }));
    ClickCell(channels, 1, 0);
    OnModal("TForm_RemoteChannel_Update", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "西门云台");
        Find<QCheckBox>(dialog, "RzCheckBox1")->setChecked(true);
        Shoot(dialog, "admin-dialog-channel-update");
        Click(dialog, "RzBmpButton_OK");
    });
    Click(page, "RzBmpButton_RemoteChannel_Update");
    EXPECT_TRUE(PopsUp("修改通道成功"));

    Pack stored = Recorders();
    ASSERT_EQ(stored.GetRecordCount(), 1);
    EXPECT_EQ(Field(stored, "RemoteHostName"), "西门");
    EXPECT_EQ(Field(stored, "Affix_Dealers"), "华东经销");
    EXPECT_EQ(Field(stored, "Affix_Tel"), "0571-1234");
    EXPECT_EQ(Field(stored, "AlarmChannelCount"), "6");
    // The branch is looked up by the id stored in the recorder, so its name also proves that the
    // recorder was filed under the branch that was current on the page.
    Pack branch = Ask("TBranch.Retrieve", {{"BranchID", Field(stored, "BranchID")}});
    EXPECT_EQ(Field(branch, "BranchName"), "西区仓库");
    EXPECT_EQ(Field(branch, "IdentifyCode"), "W01");
    Pack channel = Ask("TRemoteChannel.Retrieve", {{"ChannelID", "-1"}});
    std::set<std::string> names;
    // A channel becomes name/head, so 西门云台/1 is found only when the new name and the ticked PTZ
    // box ended up in the same record.
    for (int rec = 1; rec <= channel.GetRecordCount(); ++rec)
        names.insert(Field(channel, "ChannelName", rec) + "/" + Field(channel, "IsHaveCradleHead", rec));
    EXPECT_EQ(names.count("西门云台/1"), 1u) << "the channel keeps its name and its PTZ head";

    // Read back from the service, the alarm-output count shows in the change
    // dialog and an edit of the recorder keeps it.
    const std::string id = Field(stored, "RemoteHostID");
    // Reloads the client's own list, so that the dialog shows the count the service returned and
    // not one left in memory since the recorder was added.
    ASSERT_EQ(Info().RemoteHostList.Retrieve(), 1);
    if (!hosts->Checked(0)) ClickCell(hosts, 0, 0);
    bool edited = false;
    OnModal("TForm_RemoteHost_Update", [&](QWidget* dialog) {
        EXPECT_EQ(Find<QSpinBox>(dialog, "RzSpinEdit_AlarmChannelCount")->value(), 6);
        Type(dialog, "RzEdit_Name", "西大门");
        Click(dialog, "RzBmpButton_OK");
        edited = true;
    });
    Click(page, "RzBmpButton_RemoteHost_Update");
    ASSERT_TRUE(edited);
    EXPECT_TRUE(PopsUp("修改主机成功"));
    stored = Recorders();
    EXPECT_EQ(Field(stored, "RemoteHostName"), "西大门");
    EXPECT_EQ(Field(stored, "AlarmChannelCount"), "6");
    ASSERT_EQ(Info().RemoteHostList.Retrieve(), 1);
    ASSERT_NE(Info().RemoteHostList.FindByID(id), nullptr);
    EXPECT_EQ(Info().RemoteHostList.FindByID(id)->AlarmChannelCount, 6);
}

// ---- Users ----

// Text holding the message body's own tags would be stored whole and read
// back cut: the dialog keeps it with a message and nothing reaches the service.
TEST_F(AdminEndToEnd, ABranchNameHoldingTheBodysTagsIsRefusedAndNothingIsStored) {
    StartClient();
    QWidget* page = ConfigPage("Image_Host");
    auto* branches = Find<QTreeWidget>(page, "RzTreeView_Branch");
    ASSERT_TRUE(branches && branches->topLevelItemCount() > 0 && branches->topLevelItem(0)->childCount() > 0);
    const std::string markup = "组</RecordSet></RecordSets></Frame>";
    // The installation already holds branches, so the number is taken first and compared after the
    // attempts instead of being expected as a fixed value.
    const int before = Ask("TBranch.Retrieve", {{"BranchID", "-1"}}).GetRecordCount();
    for (const char* field : {"RzEdit_Name", "RzEdit_IdentifyCode", "RzRichEdit_Commont"}) {
        SCOPED_TRACE(field);
        branches->setCurrentItem(branches->topLevelItem(0)->child(0));
        bool stayed = false;
        OnModal("TForm_Branch_Add", [&](QWidget* dialog) {
            // A plain name goes in first, so that in the second and third round the field under
            // test is the only one with tags. In the first round the name itself is overwritten by
            // the next statement.
            Type(dialog, "RzEdit_Name", "北区");
            // The field is a single-line edit or a text edit, depending on the round. The lookup
            // by type gives null for the other kind, so one of these two statements takes effect.
            if (auto* edit = Find<QLineEdit>(dialog, field)) edit->setText(QString::fromStdString(markup));
            if (auto* text = Find<QTextEdit>(dialog, field)) text->setPlainText(QString::fromStdString(markup));
            Click(dialog, "RzBmpButton_OK");
            // Read before the handler closes the dialog itself, so it tells whether the OK button
            // left the dialog open.
            stayed = dialog->isVisible();
            EXPECT_TRUE(PoppedUp(QString::fromUtf8(TPublicInfo::kMarkupRefused)));
            qobject_cast<QDialog*>(dialog)->reject();
        });
        page->findChild<QAction*>("Menu_Branch_Add")->trigger();
        EXPECT_TRUE(stayed);
    }
    EXPECT_EQ(Ask("TBranch.Retrieve", {{"BranchID", "-1"}}).GetRecordCount(), before);
    // Sent past the client, the service refuses it before writing anything.
    EXPECT_EQ(Request("TBranch.Add", {{"BranchName", markup}, {"ParentID", "-1"}, {"Comment", ""}}).GetErrNo(), "21");
    EXPECT_EQ(Ask("TBranch.Retrieve", {{"BranchID", "-1"}}).GetRecordCount(), before);
}

TEST_F(AdminEndToEnd, AUserAddedOnTheUserPageGetsTheFunctionRightsTheOperatorTicks) {
    StartClient();
    QWidget* page = ConfigPage("Image_User");
    ASSERT_TRUE(IsForm(page, "TForm_Config_User"));
    OnModal("TForm_User_Add", [](QWidget* dialog) {
        Type(dialog, "RzEdit_Code", "guard");
        Type(dialog, "RzEdit_Name", "值班员");
        Type(dialog, "RzEdit_Pwd", "guard1");
        Type(dialog, "RzEdit_Pwd2", "guard1");
        Shoot(dialog, "admin-dialog-user-add");
        Click(dialog, "RzBmpButton_OK");
    });
    Click(page, "RzBmpButton_User_Add");
    EXPECT_TRUE(PopsUp("新增用户成功"));
    auto* users = Find<TCheckGrid>(page, "ctGrid_User");
    // Other accounts are in the list too, so the row is found by the code instead of by a fixed
    // position. It stays -1 when the user is missing, and the assertion then stops the test before
    // a row is selected.
    int row = -1;
    for (int r = 0; r < users->rowCount(); ++r)
        for (int c = 0; c < users->columnCount(); ++c)
            if (users->Cell(r, c) == "guard") row = r;
    ASSERT_GE(row, 0);
    users->selectRow(row);

    // A new user may do nothing; the operator grants the event log (flag 5)
    // and the device configuration (flag 6).
    auto* rights = Find<QTreeWidget>(page, "ctTree1");
    for (const char* right : {"事件管理", "设备配置"}) {
        QTreeWidgetItem* item = FindNode(rights, QString::fromUtf8(right));
        ASSERT_NE(item, nullptr) << right;
        // This tree carries its tick boxes in column 1, beside the text in column 0; the recorder
        // tree of the schedule test has them in column 0.
        EXPECT_EQ(item->checkState(1), Qt::Unchecked) << right;
        item->setCheckState(1, Qt::Checked);
    }
    Click(page, "RzBmpButton1");
    Shoot(page, "admin-config-users");
    Pack stored = Ask("TUser.Retrieve", {{"Code", "-1"}});
    std::string competence;
    for (int rec = 1; rec <= stored.GetRecordCount(); ++rec)
        if (Field(stored, "Code", rec) == "guard") competence = Field(stored, "CompetenceString", rec);
    // The twelve flags in order: the fifth and sixth are the two ticked rights, and the others
    // must have stayed 0.
    EXPECT_EQ(competence, "0|0|0|0|1|1|0|0|0|0|0|0");

    bool opened = false;
    OnModal("TForm_User_Update", [&](QWidget* dialog) {
        EXPECT_EQ(Find<QLineEdit>(dialog, "RzEdit_Name")->text(), QString::fromUtf8("值班员"));
        Shoot(dialog, "admin-dialog-user-update");
        opened = true;
        // Closed without saving: this step checks only that the dialog opens with the stored name.
        qobject_cast<QDialog*>(dialog)->reject();
    });
    Click(page, "RzBmpButton_User_Update");
    EXPECT_TRUE(opened);
}

// ---- Server programs ----

TEST_F(AdminEndToEnd, AServerProgramIsTestedAddedAndRefusedTheSecondTime) {
    // What a server program leaves with the service when it starts.
    Pack knock = Ask("TSoftServer.Register", {{"DomainID", "0"},
                                              {"SoftServerKind", "1"},
                                              {"PluginsKind", kSimKind},
                                              {"IP", "127.0.0.9"},
                                              {"Port", "9300"},
                                              {"DriverInfo", "D_固定磁盘_2048_1024_0"},
                                              {"FirstRun", "1"}});
    // Not yet a server program of the installation: the service only notes the knock.
    ASSERT_EQ(knock.GetErrMsg(), "服务器注册失败");
    StartClient();
    QWidget* page = ConfigPage("Image_SoftServer");
    ASSERT_TRUE(IsForm(page, "TForm_Config_SoftServer"));
    // Shared by both attempts, so that the second repeats the entries of the first and differs in
    // its result alone. The port is not typed: the connection test comes after the address and
    // takes over what the program at that address left with the service.
    auto fill = [](QWidget* dialog) {
        Type(dialog, "RzEdit_Name", "录像服务器");
        Type(dialog, "RzEdit_IP", "127.0.0.9");
        Click(dialog, "RzBitBtn_ConnectTest");
        Click(dialog, "RzBmpButton2");
        Find<QCheckBox>(dialog, "RzCheckBox_Vod")->setChecked(true);
    };
    bool added = false;
    OnModal("TForm_SoftServer_Add", [&](QWidget* dialog) {
        fill(dialog);
        // 9300 is the port from the registration above, so the value can only have come from the
        // connection test.
        EXPECT_EQ(Find<QSpinBox>(dialog, "RzNumericEdit_Port")->value(), 9300);
        auto* drives = Find<TCheckGrid>(dialog, "ctGrid_Record");
        EXPECT_EQ(drives->rowCount(), 1);
        if (drives->rowCount() == 1) {
            EXPECT_EQ(drives->Cell(0, 1), "D:\\");
            EXPECT_EQ(drives->Cell(0, 2), "2.00GB");
            // Ticks the drive; its root is what StorageWhere holds at the end of the test.
            ClickCell(drives, 0, 0);
        }
        Shoot(dialog, "admin-dialog-server-add");
        Click(dialog, "RzBmpButton_OK");
        added = true;
    });
    Click(page, "RzBmpButton_SoftServer_Add");
    ASSERT_TRUE(added);
    EXPECT_TRUE(PopsUp("新增服务器成功"));
    auto* grid = Find<TCheckGrid>(page, "ctGrid_SoftServer");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->Cell(0, 4), "9300");

    bool refused = false;
    OnModal("TForm_SoftServer_Add", [&](QWidget* dialog) {
        fill(dialog);
        // Drops what the connection test and the first addition may have shown, so that the
        // message checked next belongs to this click.
        ClearPopUps();
        Click(dialog, "RzBmpButton_OK");
        // A refusal has to leave the dialog open for a correction, so both the message and the
        // visible dialog are required. The handler then closes it, as nothing else would.
        refused = PopsUp("服务器IP已存在") && dialog->isVisible();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    Click(page, "RzBmpButton_SoftServer_Add");
    EXPECT_TRUE(refused);
    EXPECT_EQ(grid->rowCount(), 1);

    Pack stored = Ask("TSoftServer.Retrieve", {{"SoftServerID", "-1"}});
    ASSERT_EQ(stored.GetRecordCount(), 1);
    EXPECT_EQ(Field(stored, "IPAddress"), "127.0.0.9");
    EXPECT_EQ(Field(stored, "TCP_Port"), "9300");
    EXPECT_EQ(Field(stored, "WhetherUseVodService"), "1");
    // Stored with its backslashes doubled, as the server programs read it.
    EXPECT_EQ(Field(stored, "StorageWhere"), "D:\\\\");
}

// ---- Schedules ----

TEST_F(AdminEndToEnd, ATimeTemplateAndARecordServerScheduleReachTheRecordingServer) {
    const std::string server = AddRecordingServer("点播一", "127.0.0.8", true);
    // The recorder is tied to the server program here; the tasks are later requested by that
    // server's id.
    const std::string host = AddRecorder("仓库", 4, server);
    const std::vector<std::string> channels = Channels(host);
    ASSERT_EQ(channels.size(), 4u);
    StartClient();
    QWidget* page = ConfigPage("Image_Record_Server");
    ASSERT_TRUE(IsForm(page, "TForm_Config_Record_Server"));
    EXPECT_EQ(Find<TCheckGrid>(page, "ctGrid_SoftServer")->rowCount(), 1);

    // "模式1" becomes the working day: first refused with a period that
    // ends before it starts, then kept as 08:00 to 12:00.
    bool edited = false;
    OnModal("TForm_Template", [&](QWidget* dialog) {
        auto* templates = Find<QTreeWidget>(dialog, "RzTreeView_Templet");
        // Index 2 is used here and again in the boxes of the weekdays, so the template renamed in
        // this dialog is the one those days are given.
        ClickNode(templates, templates->topLevelItem(2));
        Find<QCheckBox>(dialog, "RzCheckBox_Time1")->click();
        Type(dialog, "RzEdit_Name", "白班");
        // A start of 18:00 with an end of 08:00 is refused and not read as a period across
        // midnight.
        Find<QSpinBox>(dialog, "RzSpinEdit_Begin11")->setValue(18);
        Find<QSpinBox>(dialog, "RzSpinEdit_End11")->setValue(8);
        Click(dialog, "RzBitBtn1");
        EXPECT_TRUE(PopsUp("时间段1 起始时间应在结束时间之前"));
        Find<QSpinBox>(dialog, "RzSpinEdit_Begin11")->setValue(8);
        Find<QSpinBox>(dialog, "RzSpinEdit_End11")->setValue(12);
        Click(dialog, "RzBitBtn1");
        EXPECT_TRUE(PopsUp("保存成功"));
        EXPECT_EQ(templates->topLevelItem(2)->text(0), QString::fromUtf8("白班"));
        Shoot(dialog, "admin-dialog-time-template");
        edited = true;
        qobject_cast<QDialog*>(dialog)->reject();
    });
    Click(page, "RzBmpButton_RecordPlan");
    ASSERT_TRUE(edited);
    Pack stored = Ask("TTask.RetrieveTemplate", {});
    // A period is stored as start and end without separators, so 08:00 to 12:00 becomes 08001200.
    // kept also stays false when no template has the new name, which covers the renaming.
    bool kept = false;
    for (int rec = 1; rec <= stored.GetRecordCount(); ++rec)
        if (Field(stored, "TemplateName", rec) == "白班") kept = Field(stored, "TaskStr1", rec) == "08001200";
    EXPECT_TRUE(kept);

    // Channels 1 and 3 record on working days, Saturday and Sunday not.
    for (int day = 0; day < 5; ++day)
        Choose(Find<QComboBox>(page, ("RzComboBox" + std::to_string(day + 1)).c_str()), 2);
    auto* tree = Find<QTreeWidget>(page, "RzCheckTree_Remote");
    QTreeWidgetItem* recorder = FindNode(tree, QString::fromUtf8("仓库"));
    ASSERT_NE(recorder, nullptr);
    ASSERT_EQ(recorder->childCount(), 4);
    // Children count from 0, so items 0 and 2 are channels 1 and 3. Leaving a gap between them
    // shows that the schedule goes to the ticked channels and not to the first two.
    recorder->child(0)->setCheckState(0, Qt::Checked);
    recorder->child(2)->setCheckState(0, Qt::Checked);
    Shoot(page, "admin-config-record-server");
    Click(page, "RzBmpButton_OK");
    EXPECT_TRUE(PopsUp("设置成功"));

    // Asks for one day's tasks by the id of the server program. Each task is cut to channel/first
    // period: the first eight characters of TaskStr are one start and end, and what follows them
    // is not compared.
    auto vodTasks = [&](int weekIndex) {
        Pack tasks =
            Ask("TTask.GetVodTask",
                {{"Kind", "0"}, {"VODServerID", server}, {"WeekIndex", std::to_string(weekIndex)}, {"StoreType", "1"}});
        EXPECT_EQ(tasks.GetErrNo(), "1");
        std::set<std::string> found;
        for (int rec = 1; rec <= tasks.GetRecordCount(); ++rec)
            found.insert(Field(tasks, "ChannelID", rec) + "/" + Field(tasks, "TaskStr", rec).substr(0, 8));
        return found;
    };
    // Day 3 lies among the five boxes that were set, so both channels have the morning period. Box
    // 7 was left alone, so that day must have no task at all.
    EXPECT_EQ(vodTasks(3), (std::set<std::string>{channels[0] + "/08001200", channels[2] + "/08001200"}));
    EXPECT_TRUE(vodTasks(7).empty());
}

// ---- Alarm configuration ----

TEST_F(AdminEndToEnd, AnAlarmSettingCopiedToEveryChannelOpensTheVideoWhenTheDeviceRaisesTheAlarm) {
    // The device raises a motion or an input alarm every second.
    UseSimSettings("[Alarm]\nInterval=1\n[Store]\nFileSeconds=6\n");
    const std::string host = AddRecorder("仓库", 4);
    StartClient();
    QWidget* page = ConfigPage("Image_Alarm");
    ASSERT_TRUE(IsForm(page, "TForm_Config_Alarm"));
    auto* tree = Find<QTreeWidget>(page, "RzTreeView_Remote");
    QTreeWidgetItem* recorder = FindNode(tree, QString::fromUtf8("仓库"));
    ASSERT_NE(recorder, nullptr);
    ASSERT_EQ(recorder->childCount(), 4);
    // The setting is made for the first channel alone; the other three can get it only through the
    // copy further down.
    tree->setCurrentItem(recorder->child(0));
    auto* kinds = Find<QComboBox>(page, "RzComboBox_AlarmKind");
    ASSERT_GT(kinds->count(), 0);
    EXPECT_EQ(kinds->itemText(0), QString::fromUtf8("移动侦测"));
    Choose(kinds, 0);
    // All day, every day: open the channel's video in the live view.
    for (int day = 0; day < 7; ++day)
        Choose(Find<QComboBox>(page, ("RzComboBox" + std::to_string(day + 1)).c_str()), 1);
    // click is used instead of setChecked because it also sends the clicked signal, so handlers
    // tied to that signal run as they do for an operator.
    Find<QCheckBox>(page, "RzCheckBox_IsVideo")->click();
    Find<QRadioButton>(page, "RzRadioButton_Realplay")->click();
    Shoot(page, "admin-config-alarm");
    Click(page, "RzBmpButton_Save");
    EXPECT_TRUE(PopsUp("设置成功"));

    bool copied = false;
    // Choosing an entry in the copy box is what opens this dialog, so the handler must be in place
    // before that choice.
    OnModal("TForm_CopyAlarmTask", [&](QWidget* dialog) {
        Shoot(dialog, "admin-dialog-copy-alarm");
        Click(dialog, "RzBmpButton_OK");
        copied = true;
    });
    // Saving has just raised the same text that copying will raise. Without this, the check after
    // the copy would be met by the old pop-up.
    ClearPopUps();
    Choose(Find<QComboBox>(page, "RzComboBox_Channel_Copy"), 2);  // "全部"
    ASSERT_TRUE(copied);
    EXPECT_TRUE(PopsUp("设置成功"));
    Pack tasks = Ask("TAlarmConfig.RetrieveItems", {{"ObjectKind", "-1"}, {"ObjectID", "-1"}});
    // Counts the records of alarm kind 1 that open the live view. Four means the channel that was
    // set and the three that received the copy, with none of them stored twice.
    int motion = 0;
    for (int rec = 1; rec <= tasks.GetRecordCount(); ++rec)
        if (Field(tasks, "AlarmKind", rec) == "1" && Field(tasks, "IsRealplay", rec) == "1") ++motion;
    EXPECT_EQ(motion, 4) << "one motion task per channel";

    // Back in the live view, the device's motion alarms on channel 3 (a
    // copied setting) bring the client to play that channel on it.
    Click(Main(), "Image_RealPlay");
    std::string log;
    EXPECT_TRUE(WaitFor(
        [&] {
            log = SimLog();
            // The alarm entry must carry the recorder's id, channel 3 and kind 1; the play call
            // and its channel index are then looked for separately. An alarm comes each second but
            // may be of another kind, hence the long limit of 25 seconds.
            return log.find("Alarm " + host + " 3 1 delivered") != std::string::npos &&
                   log.find("CallFuction RTV_Play") != std::string::npos &&
                   log.find("ChannelIndex=3") != std::string::npos;
        },
        25000))
        << log;
}

// ---- State page ----

TEST_F(AdminEndToEnd, TheStatePageShowsTheProcessorAndTheTrafficWhilePanesPlay) {
    AddRecorder("仓库", 4);
    StartClient();
    auto* live = static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay));
    auto* tree = Find<QTreeWidget>(live, "RzTreeView_Remote");
    QTreeWidgetItem* recorder = nullptr;
    // The tree may still be loading, so the node is searched again at each poll. The assignment
    // inside the condition keeps the found item for the steps below.
    ASSERT_TRUE(WaitFor([&] { return (recorder = FindNode(tree, QString::fromUtf8("仓库"))) != nullptr; }));
    ASSERT_GT(recorder->childCount(), 1);
    for (int n : {0, 1}) {
        // A double click plays in the selected pane, so selecting first puts channel 1 into pane 0
        // and channel 2 into pane 1.
        live->Panes().Items(n)->Select();
        emit tree->itemDoubleClicked(recorder->child(n), 0);
    }
    QWidget* page = ManagePage("Image_State");
    ASSERT_TRUE(IsForm(page, "TForm_Manage_State"));
    auto* state = static_cast<TForm_Manage_State*>(page);
    // The traffic comes from the live view's panes, through the PaneRates source plugged in by
    // RegisterModules. It rises above 0 only if those panes go on playing while this page is in
    // front.
    EXPECT_TRUE(WaitFor([&] { return state->TrafficChart->Largest() > 0; }, 15000));
    // 0% is taken as the text before a first useful measurement, so the test waits for it to
    // change and does not expect a certain load.
    EXPECT_TRUE(WaitFor([&] { return state->RzLabel_CPU->text() != "0%"; }, 15000))
        << state->RzLabel_CPU->text().toStdString();
    EXPECT_EQ(state->ctGrid->rowCount(), 1);
    // The result is left unchecked on purpose: the wait gives the screenshot a fuller curve, and
    // fewer than six values after 8 seconds are no failure.
    WaitFor([&] { return state->TrafficChart->Values().size() >= 6; }, 8000);
    Shoot(page, "admin-manage-state");

    // 导出报表 under a name of the older format saves a workbook of the current one.
    OnModal("RzSaveDialog1", [&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        files->setDirectory(QString::fromStdString(Home()));
        // fileNameEdit is the name edit inside Qt's own file dialog; a dialog of the desktop would
        // have no such widget to type into.
        Type(dialog, "fileNameEdit", "设备状态.xls");
        Shoot(dialog, "admin-manage-state-export");
        // QDialog's accept runs the file dialog's own, as its save button does.
        static_cast<QDialog*>(files)->accept();
    });
    Click(page, "RzBmpButton1");
    // The older ending is replaced and not extended: 设备状态.xls is saved as 设备状态.xlsx, and no file
    // with the typed name may appear.
    EXPECT_TRUE(std::filesystem::exists(Home() + "/设备状态.xlsx"));
    EXPECT_FALSE(std::filesystem::exists(Home() + "/设备状态.xls"));
    QWidget* told = PopUp(QString::fromUtf8("已导出到文件"), true);
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->findChild<QLabel*>("lblMsg")->text().endsWith(QString::fromUtf8("/设备状态.xlsx")));

    // Exporting over that workbook asks once, with the page's own question;
    // No keeps the file as it was.
    const std::string workbook = Home() + "/设备状态.xlsx";
    // The whole content is kept for comparison, since the mere existence of the file would not
    // tell whether it had been written again.
    const std::string before = ReadFile(workbook);
    // Counted and not just noted, so the test fails when no question comes as well as when the
    // page asks twice.
    int questions = 0;
    OnModal("RzSaveDialog1", [&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        files->setDirectory(QString::fromStdString(Home()));
        Type(dialog, "fileNameEdit", "设备状态.xlsx");
        // Registered from inside the first handler and before accept, because it is the accepted
        // name that leads to the question.
        OnModal(
            "AskYesNo",
            [&](QWidget* box) {
                ++questions;
                ExpectReadable(box, QString::fromUtf8("文件已存在，是否覆盖？"));
                qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
            },
            10000, true);
        static_cast<QDialog*>(files)->accept();
        // A question of the file dialog's own, turned down, leaves it open.
        if (files->isVisible()) files->reject();
    });
    Click(page, "RzBmpButton1");
    EXPECT_EQ(questions, 1);
    // Turning the question down ends in the same message as an export that failed; the unchanged
    // content below shows that the old workbook was not touched.
    EXPECT_TRUE(PopsUp("导出文件失败"));
    EXPECT_EQ(ReadFile(workbook), before);
}

// ---- Log browser ----

TEST_F(AdminEndToEnd, TheLogBrowserPagesTwoHundredAndOneRowsEachOnce) {
    // Each removal of a scene writes one operation-log row.
    for (int n = 1; n <= 201; ++n) {
        // This test adds no scenes: a removal is expected to answer 1 and to be logged for each
        // id. With 200 rows to a page, 201 is the smallest number that needs a second page.
        Pack removed = Request("TScene.Remove", {{"SceneID", std::to_string(n)}});
        ASSERT_EQ(removed.GetErrNo(), "1") << removed.GetErrMsg();
    }
    StartClient();
    QWidget* page = ManagePage("Image_Log");
    ASSERT_TRUE(IsForm(page, "TForm_Manage_Log"));
    // The last column fills the grid from the first show on, also after the
    // log type brings another grid to the front.
    EXPECT_TRUE(FillsItsWidth(Find<QTableWidget>(page, "ctGrid1")));
    Choose(Find<QComboBox>(page, "RzComboBox_RemoteHost"), 1);  // "操作日志"
    EXPECT_TRUE(FillsItsWidth(Find<QTableWidget>(page, "ctGrid2")));
    Click(page, "RzBmpButton_Search");
    auto* label = Find<QLabel>(page, "RzLabel_AllPage");
    auto* grid = Find<QTableWidget>(page, "ctGrid2");
    // The rows may arrive after the click has returned, so the label and the count are read once
    // the grid has something in it.
    ASSERT_TRUE(WaitFor([&] { return grid->rowCount() > 0; }));
    EXPECT_EQ(label->text(), QString::fromUtf8("共201条，当前第1页（每页200条）"));
    EXPECT_EQ(grid->rowCount(), 200);
    // On page 1 there is nothing to go back to. Together with the checks after the page change,
    // this covers the buttons at both ends of the list.
    EXPECT_FALSE(Find<QPushButton>(page, "RzLabel_UpPage")->isEnabled());
    Click(page, "RzLabel_DownPage");
    // The label is waited for instead of the row count, because the grid still holds the 200 rows
    // of page 1 until the new page has come in.
    EXPECT_TRUE(WaitFor([&] { return label->text() == QString::fromUtf8("共201条，当前第2页（每页200条）"); }))
        << label->text().toStdString();
    EXPECT_FALSE(Find<QPushButton>(page, "RzLabel_DownPage")->isEnabled());
    EXPECT_TRUE(Find<QPushButton>(page, "RzLabel_FirstPage")->isEnabled());
    // The last page shows the one row page 1 does not: the 201st removal.
    ASSERT_EQ(grid->rowCount(), 1);
    // The ids were removed in ascending order, so finding 201 alone on the last page also shows
    // that the log is listed from the oldest entry to the newest.
    EXPECT_EQ(grid->item(0, 4)->text(), QString::fromUtf8("删除场景,场景ID = 201"));
    Shoot(page, "admin-manage-log");

    // The page prints through the printer dialog.
    bool asked = false;
    OnModal("PrintDialog", [&](QWidget* dialog) {
        asked = true;
        // Rejected, so that nothing is sent to a printer; that the dialog came up is all this step
        // checks.
        qobject_cast<QDialog*>(dialog)->reject();
    });
    Click(page, "RzBmpButton1");
    EXPECT_TRUE(asked);
}

// ---- Local settings ----

TEST_F(AdminEndToEnd, LocalSettingsAreSavedAndReadBack) {
    const std::string config = Home() + "/xdg";
    // Sends the autostart entry to a folder of this test instead of the configuration of the
    // account that runs it. It has to be set before the client starts and saves.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    StartClient();
    auto* menu = Find<QMenu>(Main(), "PopupMenu1");
    // Opens the dialog through the menu, runs action on it and closes it with the cancel button.
    // The result is false when no dialog came up. Cancelling after a save must not undo it, which
    // the reading of config.ini and the second opening confirm.
    auto open = [&](const std::function<void(QWidget*)>& action) {
        bool shown = false;
        OnModal("TForm_Config_Local", [&](QWidget* dialog) {
            action(dialog);
            shown = true;
            // "确定" saves and leaves the dialog open; "取消" closes it.
            Click(dialog, "RzBitBtn6");
        });
        emit menu->aboutToShow();
        menu->findChild<QAction*>("N_LocalConfig")->trigger();
        return shown;
    };
    ASSERT_TRUE(open([](QWidget* dialog) {
        Find<QCheckBox>(dialog, "RzCheckBox_IsStartOpen")->setChecked(true);
        Type(dialog, "RzEdit_MainCaption", "东港监控");
        // The position in the list is saved and not the text: the entry "9" stands at index 4 and
        // appears in the file as RealPlay_FormMode=4.
        Choose(Find<QComboBox>(dialog, "RzComboBox_FormMode_RTV"), 4);  // "9"
        Find<QSpinBox>(dialog, "RzNumericEdit_ChannelCount")->setValue(12);
        // The first entry is saved as a lock time of 0, the value with which
        // TMainLogic::IdleLockDue never falls due.
        Choose(Find<QComboBox>(dialog, "RzComboBox_IsAutoLock"), 0);  // "不锁定"
        // The three page buttons pressed from here on serve the screenshots. The values were
        // entered before, so they also have to survive the change of pages until the save.
        Click(dialog, "RzBmpButton6");
        Shoot(dialog, "admin-dialog-local-settings-hotkeys");
        Click(dialog, "RzBmpButton3");
        Shoot(dialog, "admin-dialog-local-settings-live");
        Click(dialog, "RzBmpButton1");
        Shoot(dialog, "admin-dialog-local-settings");
        Click(dialog, "RzBitBtn5");
        EXPECT_TRUE(PopsUp("参数设置成功"));
    }));
    // The file is read directly, so the test also fixes the stored form: a ticked box is written
    // as -1, not as 1 or true.
    std::string ini = ReadFile(Home() + "/config.ini");
    for (const char* line : {"Main_IsOpenWhenStart=-1", "Face_TitleString=东港监控", "RealPlay_FormMode=4",
                             "RealPlay_GeneralChannelCount=12", "RealPlay_AutoLockTime=0"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
    EXPECT_TRUE(std::filesystem::exists(config + "/autostart/Marlune.desktop"));

    // The second opening has to show what the first one saved. It then saves again with the
    // autostart box cleared, which is the case checked last.
    ASSERT_TRUE(open([](QWidget* dialog) {
        EXPECT_TRUE(Find<QCheckBox>(dialog, "RzCheckBox_IsStartOpen")->isChecked());
        EXPECT_EQ(Find<QLineEdit>(dialog, "RzEdit_MainCaption")->text(), QString::fromUtf8("东港监控"));
        EXPECT_EQ(Find<QComboBox>(dialog, "RzComboBox_FormMode_RTV")->currentIndex(), 4);
        EXPECT_EQ(Find<QSpinBox>(dialog, "RzNumericEdit_ChannelCount")->value(), 12);
        EXPECT_EQ(Find<QComboBox>(dialog, "RzComboBox_IsAutoLock")->currentIndex(), 0);
        // Not starting with the computer any more removes the entry.
        Find<QCheckBox>(dialog, "RzCheckBox_IsStartOpen")->setChecked(false);
        Click(dialog, "RzBitBtn5");
    }));
    EXPECT_FALSE(std::filesystem::exists(config + "/autostart/Marlune.desktop"));
    // The environment belongs to the whole process and outlives the test, so the variable is taken
    // out again for the tests that run after this one.
    unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
