// The containers' page slots, the server-program pages and dialogs, the
// recorder dialogs' server bindings, the charts and the log page's print,
// offscreen against a stand-in service.

#include "client/admin/tests/AdminTestSupport.h"

#include "client/admin/Unit_Form_Config.h"
#include "client/admin/Unit_Form_Config_SoftServer.h"
#include "client/admin/Unit_Form_Manage.h"
#include "client/admin/Unit_Form_Manage_Log.h"
#include "client/admin/Unit_Form_RemoteHost_Update.h"
#include "client/admin/Unit_Form_SoftServer_Add.h"
#include "client/admin/Unit_Form_SoftServer_Update.h"
#include "client/admin/Unit_Handler_CPUUsage.h"
#include "client/admin/Unit_Handler_HeatPanel.h"
#include "client/admin/Unit_Handler_SoftServerEdit.h"
#include "client/admin/uHeartMachine.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

using namespace Client;
using namespace ClientTest;
using namespace AdminTest;
using Client::Lib::TZorvikPack;

namespace {

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog must take over this ID for its new server, which shows that the reply is
        // read.
        service.On("TSoftServer.Add", [](TZorvikPack&, TZorvikPack& a) {
            a.SetFieldValue(1, "SoftServerID", "{S9}");
            return 1;
        });
        // Capturing this lets a test change the answer midway. With tmpPort empty the call still
        // succeeds but carries no record, which the add dialog reports as a server not found.
        service.On("TSoftServer.RetrieveTmp", [this](TZorvikPack&, TZorvikPack& a) {
            if (!tmpPort.empty()) {
                a.SetFieldValue(1, "Port", tmpPort);
                a.SetFieldValue(1, "DriverInfo", tmpDrives);
            }
            return 1;
        });
        info = MakeInfo(home, service.Port());
        TZorvikPack kinds;
        // The IDs "1" and "2" are the kinds AddServer is given. Their order matters too: index 1
        // in a kind box selects "2".
        for (int rec : {1, 2}) {
            kinds.SetFieldValue(rec, "DeviceID", std::to_string(rec));
            kinds.SetFieldValue(rec, "DeviceName", rec == 1 ? "模拟设备" : "其他设备");
            kinds.SetFieldValue(rec, "DeviceKey", rec == 1 ? "SIM" : "OTHER");
        }
        info->DDKList.LoadFromText(kinds.GetText());
        AddBranch(*info, "B1", "总部", "-1");
    }
    // Puts a server into the local list without any request to the service. The list owns it and
    // the returned pointer only borrows it. The media and vod flags decide which binding box
    // offers the server.
    TSoftServer* AddServer(const std::string& id, const std::string& ip, const std::string& kind, int media, int vod) {
        auto server = std::make_unique<TSoftServer>();
        server->SoftServerID = id;
        server->SoftServerName = "服务器" + id;
        server->SoftServerKind = 1;
        server->IPAddress = ip;
        server->PluginsKind = kind;
        server->WhetherUseMediaService = media;
        server->WhetherUseVodService = vod;
        return info->SoftServerList.Append(std::move(server));
    }
    std::string Sent(const std::string& funNo, const std::string& field) {
        auto sent = service.Requests(funNo);
        return sent.empty() ? "<none>" : sent.back()->pack.FieldByName(1, field).AsString();
    }
    static QStringList Entries(QComboBox* box) {
        QStringList entries;
        for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
        return entries;
    }

    // Members are destroyed in reverse order, so info goes before the home and the service it was
    // made from.
    FakeService service;
    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    RecordedPrompts prompts;
    std::string tmpPort;
    std::string tmpDrives;
};

}  // namespace

TEST_F(ServerTest, EveryButtonShowsAPageAndPluggedPagesTakeTheirSlot) {
    info->CurrentUser->CompetenceString = "1|1|1|1|1|1|1|1|1|1|1|1";
    // Only the configuration container gets an alarm page. The managing container's alarm button
    // has none and must fall back to TForm_NotAvailable.
    TForm_Config::PlugPage(TForm_Config::kAlarm, [](TPublicInfo&) {
        auto* page = new QWidget;
        page->setObjectName("TForm_Config_Alarm");
        return page;
    });
    TForm_Config config(*info);
    TForm_Manage manage(*info);
    struct Case {
        TForm_AdminContainer* container;
        const char* button;
        const char* page;
    } cases[] = {
        {&config, "Image_Host", "TForm_Config_Host"},
        {&config, "Image_SoftServer", "TForm_Config_SoftServer"},
        {&config, "Image_Record", "TForm_Config_Record"},
        {&config, "Image_Record_Server", "TForm_Config_Record_Server"},
        {&config, "Image_Alarm", "TForm_Config_Alarm"},
        {&config, "Image_User", "TForm_Config_User"},
        {&manage, "Image_State", "TForm_Manage_State"},
        {&manage, "Image_DDK", "TForm_Manage_DDK"},
        {&manage, "Image_Login", "TForm_Manage_Login"},
        {&manage, "Image_Alarm", "TForm_NotAvailable"},
        {&manage, "Image_Log", "TForm_Manage_Log"},
    };
    for (const Case& c : cases) {
        c.container->findChild<QPushButton*>(c.button)->click();
        ASSERT_NE(c.container->CurrentForm(), nullptr) << c.button;
        EXPECT_EQ(c.container->CurrentForm()->objectName(), c.page) << c.button;
        // The containers are never shown, so isVisible would be false throughout. isVisibleTo asks
        // whether the page would appear once its container does.
        EXPECT_TRUE(c.container->CurrentForm()->isVisibleTo(c.container)) << c.button;
    }
    // The two schedule pages are pages of their own.
    config.findChild<QPushButton*>("Image_Record")->click();
    QWidget* record = config.CurrentForm();
    config.findChild<QPushButton*>("Image_Record_Server")->click();
    EXPECT_NE(config.CurrentForm(), record);
    // The plug is static and would otherwise carry over into later tests of the same process.
    TForm_Config::PlugPage(TForm_Config::kAlarm, nullptr);
}

TEST_F(ServerTest, RecorderDialogsOfferTheKindsServersAndKeepBindings) {
    AddServer("{M}", "10.0.0.8", "1", 1, 0);
    AddServer("{V}", "10.0.0.9", "1", 0, 1);
    // Serves both purposes but has kind "2", so neither box may offer it to this recorder.
    AddServer("{X}", "10.0.0.7", "2", 1, 1);
    TRemoteHost* host = AddHost(*info, "1", "B1", 4);
    host->BindingMediaSvrID = "NULL";
    host->BindingVodSvrID = "{V}";
    TForm_RemoteHost_Update dialog(*info, *host);
    auto* media = dialog.findChild<QComboBox*>("RzComboBox_Media");
    auto* vod = dialog.findChild<QComboBox*>("RzComboBox_VOD");
    EXPECT_EQ(Entries(media), QStringList({"无", "服务器{M}"}));
    EXPECT_EQ(Entries(vod), QStringList({"无", "服务器{V}"}));
    // The first entry, 无, stands for no binding and is read back as the text "NULL".
    EXPECT_EQ(dialog.Fields().BindingMediaSvrID, "NULL");
    EXPECT_EQ(dialog.Fields().BindingVodSvrID, "{V}");
    media->setCurrentIndex(1);
    // Fields() follows the boxes, so the new choice shows before anything is saved.
    EXPECT_EQ(dialog.Fields().BindingMediaSvrID, "{M}");

    // A binding to a server the box cannot offer stays unless the operator
    // picks another device kind.
    host->BindingVodSvrID = "{GONE}";
    TForm_RemoteHost_Update unlisted(*info, *host);
    EXPECT_EQ(unlisted.Fields().BindingVodSvrID, "{GONE}");
    unlisted.RzComboBox_Vender->setCurrentIndex(1);
    // Called directly, as if the operator had closed the list. The boxes are refilled for kind
    // "2", so {X} is offered now, and the binding kept until here gives way to "NULL".
    unlisted.RzComboBox_VenderCloseUp();
    EXPECT_EQ(Entries(unlisted.RzComboBox_VOD), QStringList({"无", "服务器{X}"}));
    EXPECT_EQ(unlisted.Fields().BindingVodSvrID, "NULL");
}

TEST(SoftServerTextTest, DrivesSizesAndStorageRule) {
    // Entries end at a bar and need at least five parts. C has five and E six, so both are kept; D
    // has four and is skipped, and the closing bar adds no empty drive.
    auto drives = TSoftServerEdit::ParseDrives("C_固定磁盘_1024_1023_x|D_1_2_3|E_网络_2048_500_y_z|");
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].Root, "C:\\");
    EXPECT_EQ(drives[1].Type, "网络");
    EXPECT_TRUE(TSoftServerEdit::ParseDrives("C_1_2_3").empty());
    // The unit changes at 1024: 1023 is still written in megabytes, while 2048 / 1024 gives
    // 2.00GB.
    struct {
        long long mb;
        const char* text;
    } sizes[] = {{1024, "1.00GB"}, {1023, "1023.00MB"}, {2048, "2.00GB"}, {500, "500.00MB"}};
    for (const auto& c : sizes) EXPECT_EQ(TSoftServerEdit::SizeText(c.mb), c.text) << c.mb;
    TSoftServerEdit::StorageRule rule{7, false, true};
    // Two parts are too few. The call returns false and must leave the rule as it was, so
    // AlarmSize is still 7.
    EXPECT_FALSE(TSoftServerEdit::ParseStorageHow("500_1", rule));
    EXPECT_EQ(rule.AlarmSize, 7);
    ASSERT_TRUE(TSoftServerEdit::ParseStorageHow("500_1_0", rule));
    EXPECT_EQ(TSoftServerEdit::StorageHow(rule), "500_1_0");
}

TEST_F(ServerTest, AddDialogTestsTheConnectionAndRefusesADuplicate) {
    AddServer("{A}", "10.0.0.5", "1", 1, 1);
    TForm_SoftServer_Add dialog(*info);
    // With no address the dialog stops at its own message.
    dialog.RzBitBtn_ConnectTestClick();
    EXPECT_EQ(prompts.Last(), "请输入服务器IP");
    dialog.RzEdit_IP->setText("10.0.0.5");
    dialog.RzBitBtn_ConnectTestClick();
    // The request went out with the address, but tmpPort is still empty, so the reply holds no
    // record.
    EXPECT_EQ(prompts.Last(), "找不到服务器或服务器没开");
    EXPECT_EQ(Sent("TSoftServer.RetrieveTmp", "IP"), "10.0.0.5");
    tmpPort = "9100";
    tmpDrives = "C_固定磁盘_1024_512_0|E_固定磁盘_2048_100_0";
    dialog.RzBitBtn_ConnectTestClick();
    EXPECT_EQ(dialog.RzNumericEdit_Port->value(), 9100);
    ASSERT_EQ(dialog.ctGrid_Record->rowCount(), 2);
    EXPECT_EQ(dialog.ctGrid_Record->Cell(0, 2), "1.00GB");
    for (int row : {0, 1}) dialog.ctGrid_Record->ToggleCell(row, 0);
    // The ticked roots are joined by a bar in row order.
    EXPECT_EQ(dialog.RzEdit_Where->text(), "C:\\|E:\\");

    dialog.RzEdit_Name->setText(QString::fromUtf8("录像一"));
    // The kind box still stands on its first entry, "1", and {A} has that kind at this address.
    // The refusal comes before any add request is sent.
    dialog.OKClick();
    EXPECT_EQ(prompts.Last(), "服务器IP已存在");
    EXPECT_TRUE(service.Requests("TSoftServer.Add").empty());
    // Address and kind together identify a server, so the same address passes under kind "2".
    dialog.RzComboBox_Vender->setCurrentIndex(1);
    dialog.RzNumericEdit_AlarmSize->setValue(500);
    dialog.RzCheckBox_IsOverWrite->setChecked(true);
    dialog.OKClick();
    EXPECT_EQ(prompts.Last(), "新增服务器成功");
    ASSERT_NE(dialog.NewServer(), nullptr);
    EXPECT_EQ(dialog.NewServer()->SoftServerID, "{S9}");
    // The shared list holds the very object the dialog returns, not a copy.
    EXPECT_EQ(info->SoftServerList.FindByKind("10.0.0.5", "2"), dialog.NewServer());
    // Alarm size 500, the overwrite box ticked as 1, and the part nobody touched as 0.
    EXPECT_EQ(Sent("TSoftServer.Add", "StorageHow"), "500_1_0");
    // Read without the C++ escapes this is C:\\|E:\\, so each backslash is doubled in the request,
    // although the edit box shows single ones.
    EXPECT_EQ(Sent("TSoftServer.Add", "StorageWhere"), "C:\\\\|E:\\\\");
    EXPECT_EQ(Sent("TSoftServer.Add", "FileSize"), "30");
}

TEST_F(ServerTest, ChangeDialogShowsTheStoredProgramAndKeepsItsOwnAddress) {
    TSoftServer* server = AddServer("{A}", "10.0.0.5", "1", 0, 1);
    server->DriverInfo = "C_固定_100_50_0|d_固定_100_50_0";
    server->StorageWhere = "D:\\";
    // Only two parts, so the text is not taken as a storage rule and the alarm size shows 0, not
    // 500.
    server->StorageHow = "500_1";
    // The box has no entry for this size and falls back to 30M. Saving then sends 30, even though
    // the operator changed only the name.
    server->FileSize = 100;
    TForm_SoftServer_Update dialog(*info, *server);
    EXPECT_FALSE(dialog.RzComboBox_Vender->isEnabled());
    ASSERT_EQ(dialog.ctGrid_Record->rowCount(), 2);
    EXPECT_FALSE(dialog.ctGrid_Record->Checked(0));
    EXPECT_TRUE(dialog.ctGrid_Record->Checked(1));
    EXPECT_EQ(dialog.RzNumericEdit_AlarmSize->value(), 0);
    EXPECT_EQ(dialog.RzComboBox_FileSize->currentText(), "30M");
    dialog.RzEdit_Name->setText("renamed");
    // The server's own address is already in the list, and the duplicate check must not count it
    // against itself.
    dialog.OKClick();
    EXPECT_EQ(prompts.Last(), "修改服务器成功");
    EXPECT_EQ(Sent("TSoftServer.Update", "FileSize"), "30");
    EXPECT_EQ(Sent("TSoftServer.Update", "SoftServerID"), "{A}");
    // The object handed to the dialog is changed in place, so other holders of the pointer see the
    // new name.
    EXPECT_EQ(server->SoftServerName, "renamed");
}

TEST_F(ServerTest, PageWarnsOnTwoTickedAndDeletesBothAfterOneQuestion) {
    AddServer("{A}", "10.0.0.5", "1", 1, 1);
    AddServer("{B}", "10.0.0.6", "1", 1, 1);
    TForm_Config_SoftServer page(*info);
    page.show();
    ASSERT_EQ(page.ctGrid_SoftServer->rowCount(), 2);
    // With both the media and the vod flag set, the server is shown as a combined one.
    EXPECT_EQ(page.ctGrid_SoftServer->Cell(0, 2), "综合服务器");
    page.RzBmpButton_SoftServer_UpdateClick();
    EXPECT_EQ(prompts.Last(), "请选择一个服务器");
    page.ctGrid_SoftServer->SetAllChecked(true);
    // A change needs exactly one ticked row; none and two each have their own message. Deleting
    // accepts several.
    page.RzBmpButton_SoftServer_UpdateClick();
    EXPECT_EQ(prompts.Last(), "请不要选择多个服务器");
    page.RzBmpButton_SoftServer_DelClick();
    // Title and question are recorded joined by a slash. Two servers lead to one question and one
    // request with a record for each.
    EXPECT_EQ(prompts.Confirms, std::vector<std::string>({"提示/确认删除所选服务器？"}));
    EXPECT_EQ(service.Requests("TSoftServer.Remove").back()->pack.RecordCount(), 2);
    EXPECT_EQ(prompts.Last(), "删除服务器成功");
    EXPECT_EQ(page.ctGrid_SoftServer->rowCount(), 0);
}

TEST(ChartsTest, LineChartTakesOnlyValuesInRangeAndHidesASeries) {
    EnsureApp();
    THeartMachine chart(nullptr);
    chart.SetMin(0);
    chart.SetMax(100);
    chart.resize(200, 102);
    chart.AddValue(0, 40, "cpu");
    // One value just above the range and one just below. Had either been stored, even clamped to
    // the limit, 40 would no longer be the last sample.
    for (int outside : {101, -1}) chart.AddValue(0, outside, "cpu");
    EXPECT_EQ(chart.Samples(0).back(), 40);
    EXPECT_EQ(chart.Samples(0)[THeartMachine::kSamples - 2], 0);
    // One pixel stays free at the top and bottom: at height 102 the values 100 to 0 run from y 1
    // to y 101, a pixel for each unit.
    EXPECT_EQ(chart.Y(100, 102), 1);
    EXPECT_EQ(chart.Y(0, 102), 101);
    // Series 5 does not exist yet. The chart adds one new series instead of filling the gap, so
    // the count is 2.
    chart.AddValue(5, 10, "second");
    EXPECT_EQ(chart.SeriesCount(), 2);
    ASSERT_EQ(chart.PopupMenu()->actions().size(), 2);
    // The menu entry works as a switch, and its tick must agree with the visibility of the series.
    chart.PopupMenu()->actions()[0]->trigger();
    EXPECT_FALSE(chart.SeriesVisible(0));
    EXPECT_FALSE(chart.PopupMenu()->actions()[0]->isChecked());
    chart.PopupMenu()->actions()[0]->trigger();
    EXPECT_TRUE(chart.SeriesVisible(0));
}

TEST(ChartsTest, TrafficScaleDoublesAndNeverShrinks) {
    EnsureApp();
    QWidget holder;
    holder.resize(250, 100);
    THeatPanel panel(&holder);
    panel.AddValue(300);
    EXPECT_TRUE(panel.Values().empty());  // nothing is kept before the first paint
    holder.show();
    // The capacity becomes known only through painting, so the panel is repainted until it has
    // room for more than one value.
    ASSERT_TRUE(WaitFor([&] {
        panel.DrawingPanel()->repaint();
        return panel.Capacity() > 1;
    }));
    panel.AddValue(1000);
    // The scale is the step between labels, not the top: label 0 reads 256 and label 3 reads 4 *
    // 256 = 1024, written as 1.0Mb/s. The earlier 300 was dropped and plays no part.
    EXPECT_EQ(THeatPanel::ScaleFor(panel.Largest()), 256);
    EXPECT_EQ(panel.Label(0)->text(), "256Kb/s");
    EXPECT_EQ(panel.Label(3)->text(), "1.0Mb/s");
    panel.AddValue(5000);
    panel.AddValue(10);
    // 5000 takes the step from 256 through two doublings to 1024. The small value after it must
    // not bring it down, because Largest() remembers the peak.
    EXPECT_EQ(THeatPanel::ScaleFor(panel.Largest()), 1024);
    // The newest value is at the front.
    EXPECT_EQ(panel.Values().front(), 10);
    for (int i = 0; i < 100; ++i) panel.AddValue(i);
    // Once full, the panel drops a value for each one added, so the count stays at the capacity.
    EXPECT_EQ(int(panel.Values().size()), panel.Capacity());
}

TEST(ChartsTest, ProcessorLoadOverTheMeasuredTime) {
    int64_t now = 1000, process = 5000000;
    // Both clocks are passed in and read the local variables by reference, so the test moves time
    // by hand without waiting. now counts milliseconds and process counts units of 100
    // nanoseconds.
    TCPUUsage usage([&] { return now; }, [&] { return process; });
    // The first call has no earlier reading to compare with, so it gives 0.
    EXPECT_EQ(usage.GetUsage(), 0);
    now += 1000;
    process += 5000000;  // half a second of processor time in one second
    EXPECT_EQ(usage.GetUsage(), 25);
    now += 300;
    process += 3000000;
    EXPECT_EQ(usage.GetUsage(), 0);  // too soon: the measurement goes on
    now += 700;
    process += 2000000;
    EXPECT_EQ(usage.GetUsage(), 10);
    // The real process time grows once the process has worked a while.
    auto start = std::chrono::steady_clock::now();
    // volatile keeps the compiler from removing the loop, which exists only to use processor time.
    volatile uint64_t work = 0;
    // The five-second limit makes the test fail instead of hanging if the process time stays at 0.
    while (TCPUUsage::ProcessTime() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        for (int i = 0; i < 1000000; ++i) work = work + uint64_t(i);
    EXPECT_GT(TCPUUsage::ProcessTime(), 0);
}

TEST_F(ServerTest, LogPageRefillsUsersAndPrintsItsGrid) {
    TForm_Manage_Log page(*info);
    page.show();
    auto user = std::make_unique<TUser>();
    user->Code = "op";
    info->UserList.Append(std::move(user));
    auto* users = page.RzComboBox_RemoteChannel;
    // The user was appended after the page was built, so the box still holds only its entry for
    // all users. Opening the list is what refills it.
    EXPECT_EQ(users->count(), 1);
    users->showPopup();
    users->hidePopup();
    EXPECT_EQ(Entries(users), QStringList({"全部", "op"}));
    page.Grid(0)->AddRow({"1", "op", "10.0.0.1", "2026-12-17 08:00:00", ""});
    // Every time column but a last, filled one shows a whole time.
    for (int kind = 0; kind < 4; ++kind) {
        TCheckGrid* grid = page.Grid(kind);
        // Measured in the grid's own font, with 6 pixels to spare, so the check does not depend on
        // the fonts installed.
        const int whole = grid->fontMetrics().horizontalAdvance("2026-12-17 08:00:00") + 6;
        for (int c = 0; c + 1 < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c)->text().endsWith(QString::fromUtf8("时间"))) {
                EXPECT_GE(grid->columnWidth(c), whole) << kind << "/" << c;
            }
    }
    QPrinter printer;
    // Writing a PDF into the temporary home needs no real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    std::string pdf = home.Path() + "log.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf));
    page.PrintGrid(printer);
    // file_size throws if the file does not exist, so a print that produced nothing fails here
    // too.
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}
