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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace {

using namespace Client;
using namespace ClientEndToEnd;
using Pack = ::Zorvik::CPack;

// The simulated device kind (its plug-in's DeviceID).
constexpr const char* kSimKind = "100";

// Texts of the pop-up messages on the screen now.
std::vector<std::string> PopUps() {
    std::vector<std::string> texts;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == "TZorvikFormUIWithMsnMsg" && window->isVisible())
            if (auto* text = window->findChild<QLabel*>("lblMsg")) texts.push_back(text->text().toStdString());
    return texts;
}

// Waits until a pop-up says text; the pop-ups shown so far go first.
::testing::AssertionResult PoppedUp(const std::string& text) {
    if (WaitFor([&] {
            auto texts = PopUps();
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        }))
        return ::testing::AssertionSuccess();
    std::string seen;
    for (const auto& shown : PopUps()) seen += " [" + shown + "]";
    return ::testing::AssertionFailure() << "no pop-up \"" << text << "\"; shown:" << seen;
}

void ClearPopUps() { Client::Zorvik::TZorvikFormUIWithMsnMsg::FreeAll(); }

// Chooses entry index of box as an operator does (the list closes on it).
void Choose(QComboBox* box, int index) {
    ASSERT_NE(box, nullptr);
    ASSERT_LT(index, box->count());
    box->setCurrentIndex(index);
    emit box->activated(index);
}

void ClickCell(QTableWidget* grid, int row, int column) {
    ASSERT_NE(grid, nullptr);
    grid->setCurrentCell(row, column);
    emit grid->cellClicked(row, column);
}

void ClickNode(QTreeWidget* tree, QTreeWidgetItem* node) {
    ASSERT_NE(node, nullptr);
    tree->setCurrentItem(node);
    emit tree->itemClicked(node, 0);
}

std::string Field(Pack& pack, const char* name, int record = 1) { return pack.GetFieldValue(name, record); }

class AdminEndToEnd : public EndToEnd {
protected:
    // One request to the service as the administrator's own tools send it.
    Pack Ask(const std::string& request, const std::vector<std::pair<std::string, std::string>>& fields) {
        if (!loggedIn_) loggedIn_ = service_.Login("admin", "809317") == "1";
        Pack ask, answer;
        ask.SetFunNo(request);
        for (const auto& [name, value] : fields) ask.AddFieldValue(name, 1, value);
        EXPECT_TRUE(service_.Exchange(ask, answer)) << request;
        return answer;
    }
    Pack AskAsAdmin(const std::string& request, std::vector<std::pair<std::string, std::string>> fields) {
        fields.insert(fields.begin(), {{"UCode", "admin"}, {"UIP", "127.0.0.1"}, {"UMac", "00-00-00-00-00-00"}});
        return Ask(request, fields);
    }
    // The first branch below the organisation's root.
    std::string HeadBranch() {
        Pack branches = Ask("TBranch.Retrieve", {{"BranchID", "-1"}});
        for (int rec = 1; rec <= branches.GetRecordCount(); ++rec)
            if (Field(branches, "ParentID", rec) != "-1") return Field(branches, "BranchID", rec);
        return Field(branches, "BranchID");
    }
    // A server program of the simulated kind serving media and recordings.
    std::string AddServerProgram(const std::string& name, const std::string& ip) {
        Pack added = AskAsAdmin("TSoftServer.Add", {{"SoftServerName", name},
                                                    {"SoftServerKind", "1"},
                                                    {"IPAddress", ip},
                                                    {"TCP_Port", "9300"},
                                                    {"PluginsKind", kSimKind},
                                                    {"WhetherUseMediaService", "1"},
                                                    {"WhetherUseVodService", "1"},
                                                    {"StorageWhere", "D:\\\\"},
                                                    {"StorageHow", "500_1_0"},
                                                    {"FileSize", "30"}});
        EXPECT_EQ(added.GetErrNo(), "1") << added.GetErrMsg();
        return Field(added, "SoftServerID");
    }
    // A recorder of the simulated kind on this computer; its id.
    std::string AddRecorder(const std::string& name, int channels, const std::string& server = "NULL") {
        Pack added = AskAsAdmin("TRemoteHost.Add", {{"RemoteHostName", name},
                                                    {"IdentifyCode", "无编码"},
                                                    {"BranchID", HeadBranch()},
                                                    {"MaintainStatus", "0"},
                                                    {"ProductorID", kSimKind},
                                                    {"RemoteIP", "127.0.0.1"},
                                                    {"RemotePort", "8000"},
                                                    {"LoginName", "admin"},
                                                    {"LoginPwd", "12345"},
                                                    {"ChannelCount", std::to_string(channels)},
                                                    {"IsEnableWayhub", "0"},
                                                    {"BindingMediaSvrID", server},
                                                    {"BindingVodSvrID", server},
                                                    {"WebPort", "80"},
                                                    {"AlarmChannelCount", "4"},
                                                    {"IsLocked", "0"},
                                                    {"Mode", "0"}});
        EXPECT_EQ(added.GetErrNo(), "1") << added.GetErrMsg();
        return Field(added, "RemoteHostID");
    }
    Pack Recorders() { return Ask("TRemoteHost.Retrieve", {{"RemoteHostID", "-1"}}); }
    // The channel ids of a recorder, by channel index.
    std::vector<std::string> ChannelsOf(const std::string& host) {
        Pack channels = Ask("TRemoteChannel.Retrieve", {{"ChannelID", "-1"}});
        std::vector<std::pair<int, std::string>> found;
        for (int rec = 1; rec <= channels.GetRecordCount(); ++rec)
            if (Field(channels, "RemoteHostID", rec) == host)
                found.push_back({std::stoi(Field(channels, "ChannelIndex", rec)), Field(channels, "ChannelID", rec)});
        std::sort(found.begin(), found.end());
        std::vector<std::string> ids;
        for (const auto& [index, id] : found) ids.push_back(id);
        return ids;
    }
    // The simulated plug-in with settings of this test's own (a folder of
    // links to the built control and plug-in), for the next start.
    void UseSimSettings(const std::string& ini) {
        namespace fs = std::filesystem;
        const std::string folder = Home() + "/control/";
        fs::create_directories(folder + "Plug-Ins/Sim");
        fs::create_symlink(fs::absolute(bin_ + "libPellix.so"), folder + "libPellix.so");
        fs::create_symlink(fs::absolute(bin_ + "Plug-Ins/Sim/Kovi_Sim.so"), folder + "Plug-Ins/Sim/Kovi_Sim.so");
        std::ofstream(folder + "Plug-Ins/Sim/Sim.ini") << ini;
        bin_ = folder;
    }
    // Presses the module button, then the page button; the page shown.
    QWidget* OpenPage(int module, const char* moduleButton, const char* pageButton) {
        Click(Main(), moduleButton);
        auto* container = dynamic_cast<TForm_AdminContainer*>(Module(module));
        if (!container) return nullptr;
        if (auto* button = Find<QPushButton>(container->RzPanel_Right_BK, pageButton)) button->click();
        return container->CurrentForm();
    }
    QWidget* ConfigPage(const char* button) { return OpenPage(TMainLogic::Config, "Image_Config", button); }
    QWidget* ManagePage(const char* button) { return OpenPage(TMainLogic::Manage, "Image_Manage", button); }

    bool loggedIn_ = false;
};

// ---- Containers and rights ----

struct PageCase {
    int module;
    const char* moduleButton;
    const char* button;
    const char* form;
    const char* shot;
};

const PageCase kPages[] = {
    {TMainLogic::Config, "Image_Config", "Image_Host", "TForm_Config_Host", "admin-config-organisation"},
    {TMainLogic::Config, "Image_Config", "Image_SoftServer", "TForm_Config_SoftServer", "admin-config-servers"},
    {TMainLogic::Config, "Image_Config", "Image_Record", "TForm_Config_Record", "admin-config-record"},
    {TMainLogic::Config, "Image_Config", "Image_Record_Server", "TForm_Config_Record_Server",
     "admin-config-record-server"},
    {TMainLogic::Config, "Image_Config", "Image_Alarm", "TForm_Config_Alarm", "admin-config-alarm"},
    {TMainLogic::Config, "Image_Config", "Image_User", "TForm_Config_User", "admin-config-users"},
    {TMainLogic::Manage, "Image_Manage", "Image_State", "TForm_Manage_State", "admin-manage-state"},
    {TMainLogic::Manage, "Image_Manage", "Image_DDK", "TForm_Manage_DDK", "admin-manage-plugins"},
    {TMainLogic::Manage, "Image_Manage", "Image_Login", "TForm_Manage_Login", "admin-manage-online-users"},
    {TMainLogic::Manage, "Image_Manage", "Image_Alarm", "TForm_Manage_Alarm", "admin-manage-alarms"},
    {TMainLogic::Manage, "Image_Manage", "Image_Log", "TForm_Manage_Log", "admin-manage-log"},
};

TEST_F(AdminEndToEnd, EveryButtonOfBothContainersShowsItsPage) {
    StartClient();
    for (const PageCase& c : kPages) {
        QWidget* page = OpenPage(c.module, c.moduleButton, c.button);
        ASSERT_NE(page, nullptr) << c.button;
        EXPECT_TRUE(IsForm(page, c.form)) << c.button << " shows " << page->metaObject()->className();
        EXPECT_TRUE(page->isVisible()) << c.form;
        Shoot(page, c.shot);
    }
    // Pressing the shown page's button again keeps the very same page.
    QWidget* log = ManagePage("Image_Log");
    EXPECT_EQ(ManagePage("Image_Log"), log);
}

TEST_F(AdminEndToEnd, AUserWithoutARightIsRefusedThatPageAndKeepsTheOthers) {
    // State (2), logs (5), organisation (6) and record schedules (8) only.
    const std::string rights = "0|1|0|0|1|1|0|1|0|0|0|0";
    Pack added = AskAsAdmin("TUser.Add", {{"Code", "guard"},
                                          {"EmployeeName", "值班员"},
                                          {"Pwd", Client::Zorvik::MD5String("guard1")},
                                          {"IsAdmin", "0"},
                                          {"IsLocked", "1"},
                                          {"CompetenceString", rights}});
    ASSERT_EQ(added.GetErrNo(), "1") << added.GetErrMsg();
    StartClient("guard", "guard1");

    // Each container first shows the first page the user may open.
    Click(Main(), "Image_Manage");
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
        ClearPopUps();
        Click(Main(), c.moduleButton);
        auto* container = dynamic_cast<TForm_AdminContainer*>(Module(c.module));
        QWidget* before = container->CurrentForm();
        Click(container->RzPanel_Right_BK, c.button);
        if (granted.count(c.form)) {
            ASSERT_NE(container->CurrentForm(), nullptr);
            EXPECT_TRUE(IsForm(container->CurrentForm(), c.form)) << c.button;
        } else {
            EXPECT_TRUE(PoppedUp("用户没有权限")) << c.button;
            EXPECT_EQ(container->CurrentForm(), before) << c.button;
        }
    }
    // The local settings (11) are not offered either.
    auto* menu = Find<QMenu>(Main(), "PopupMenu1");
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
    OnModal("TForm_Config_Host_Search", [&](QWidget* dialog) {
        auto* search = static_cast<TForm_Config_Host_Search*>(dialog);
        Choose(search->RzComboBox_Product, 0);
        Click(dialog, "RzButton_Search");  // returns once the device answered
        auto* grid = search->ctGrid1;
        // What Plug-Ins/Sim/Sim.ini lists.
        EXPECT_EQ(grid->rowCount(), 3);
        if (grid->rowCount() != 3) return search->reject();
        EXPECT_EQ(grid->Cell(0, TForm_Config_Host_Search::IP), "192.168.1.64");
        EXPECT_EQ(grid->Cell(0, TForm_Config_Host_Search::Name), "64");
        EXPECT_EQ(grid->Cell(1, TForm_Config_Host_Search::Channels), "8");
        ClickCell(grid, 0, 0);
        ClickCell(grid, 1, 0);
        Click(dialog, "RzButton_Add");
        EXPECT_TRUE(PoppedUp("操作成功"));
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
    Find<QCheckBox>(page, "RzCheckBox_RemoteHost")->click();
    Click(page, "RzBmpButton2");
    EXPECT_TRUE(PoppedUp("前端设备时间已与本机电脑同步"));
    ClickCell(hosts, 1, 0);
    Click(page, "RzBmpButton_RemoteHost_Config");
    std::string log;
    EXPECT_TRUE(WaitFor([&] {
        log = SimLog();
        size_t first = log.find("Config_Timing");
        return first != std::string::npos && log.find("Config_Timing", first + 1) != std::string::npos &&
               log.find("Config_RemoteHost") != std::string::npos;
    })) << log;
}

TEST_F(AdminEndToEnd, ARecorderBoundToServerProgramsKeepsItsBindingsThroughAnEdit) {
    const std::string server = AddServerProgram("综合一", "127.0.0.7");
    const std::string host = AddRecorder("仓库", 4, server);
    StartClient();
    QWidget* page = ConfigPage("Image_Host");
    auto* hosts = Find<TCheckGrid>(page, "ctGrid_RemoteHost");
    ASSERT_EQ(hosts->rowCount(), 1);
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
    EXPECT_TRUE(PoppedUp("修改主机成功"));
    EXPECT_EQ(hosts->Cell(0, 1), "仓库东");

    Pack stored = Recorders();
    ASSERT_EQ(stored.GetRecordCount(), 1);
    EXPECT_EQ(Field(stored, "RemoteHostID"), host);
    EXPECT_EQ(Field(stored, "RemoteHostName"), "仓库东");
    EXPECT_EQ(Field(stored, "BindingMediaSvrID"), server);
    EXPECT_EQ(Field(stored, "BindingVodSvrID"), server);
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
        EXPECT_EQ(Find<QSpinBox>(dialog, "RzNumericEdit_Port")->value(), 9300);
        auto* drives = Find<TCheckGrid>(dialog, "ctGrid_Record");
        EXPECT_EQ(drives->rowCount(), 1);
        if (drives->rowCount() == 1) {
            EXPECT_EQ(drives->Cell(0, 1), "D:\\");
            EXPECT_EQ(drives->Cell(0, 2), "2.00GB");
            ClickCell(drives, 0, 0);
        }
        Shoot(dialog, "admin-dialog-server-add");
        Click(dialog, "RzBmpButton_OK");
        added = true;
    });
    Click(page, "RzBmpButton_SoftServer_Add");
    ASSERT_TRUE(added);
    EXPECT_TRUE(PoppedUp("新增服务器成功"));
    auto* grid = Find<TCheckGrid>(page, "ctGrid_SoftServer");
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->Cell(0, 4), "9300");

    bool refused = false;
    OnModal("TForm_SoftServer_Add", [&](QWidget* dialog) {
        fill(dialog);
        ClearPopUps();
        Click(dialog, "RzBmpButton_OK");
        refused = PoppedUp("服务器IP已存在") && dialog->isVisible();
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

}  // namespace
