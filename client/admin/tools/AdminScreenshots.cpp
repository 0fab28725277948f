// Renders the administration pages and dialogs with sample data into PNG
// files of the folder given as the first argument.

#include "client/admin/Unit_Form_Branch_Add.h"
#include "client/admin/Unit_Form_Config.h"
#include "client/admin/Unit_Form_Config_Host.h"
#include "client/app/Unit_Form_Config_Local.h"
#include "client/admin/Unit_Form_Config_User.h"
#include "client/admin/Unit_Form_Manage.h"
#include "client/admin/Unit_Form_Manage_DDK.h"
#include "client/admin/Unit_Form_Manage_Log.h"
#include "client/admin/Unit_Form_Manage_Login.h"
#include "client/admin/Unit_Form_Manage_State.h"
#include "client/admin/Unit_Form_RemoteChannel_Update.h"
#include "client/admin/Unit_Form_RemoteHost_Add.h"
#include "client/admin/Unit_Form_RemoteHost_Update.h"
#include "client/admin/Unit_Form_User_Add.h"
#include "client/admin/Unit_Form_User_Update.h"
#include "client/admin/Unit_Form_Branch_Update.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/core/Unit_Handler_PublicInfo.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

using namespace Client;

namespace {

// Fills the lists by hand, with no request to a service. The ids tie the entries together:
// recorders name kind 1 or 2 and branch B1, and channels name their recorder. Main later looks
// some of them up, so an id changed here has to be changed there too.
void Fill(TPublicInfo& info) {
    Zorvik::TZorvikPack kinds;
    const char* names[][4] = {{"1", "模拟设备", "SIM", "1.0.2"}, {"2", "网络录像机", "NVR", "2.3.0"}};
    for (int i = 0; i < 2; ++i) {
        // Pack rows count from 1 and the array from 0, so names[0] fills row 1.
        kinds.SetFieldValue(i + 1, "DeviceID", names[i][0]);
        kinds.SetFieldValue(i + 1, "DeviceName", names[i][1]);
        kinds.SetFieldValue(i + 1, "DeviceKey", names[i][2]);
        kinds.SetFieldValue(i + 1, "DeviceVersion", names[i][3]);
        kinds.SetFieldValue(i + 1, "DefaultPort", "8000");
        kinds.SetFieldValue(i + 1, "DefaultUser", "admin");
        kinds.SetFieldValue(i + 1, "DefaultPwd", "12345");
    }
    info.DDKList.LoadFromText(kinds.GetText());
    auto branch = [&](const char* id, const char* name, const char* parent) {
        auto b = std::make_unique<TBranch>();
        b->BranchID = id;
        b->BranchName = name;
        b->ParentID = parent;
        info.BranchList.Append(std::move(b));
    };
    // The parent "-1" makes B1 the root; the other two hang below it.
    branch("B1", "总部", "-1");
    branch("B2", "东区分部", "B1");
    branch("B3", "西区分部", "B1");
    // Columns are id, name, address, kind and disk text. The disk texts hold one entry, two
    // entries joined by an underscore, and none, so that the pages are drawn with different
    // amounts of disk data.
    const char* hosts[][5] = {{"H1", "大门口", "192.168.1.64", "1", "C|500000|200000|0"},
                              {"H2", "仓库", "192.168.1.65", "2", "C|2047|1000|1_D|1000000|900|0"},
                              {"H3", "停车场", "nvr.example.lan", "1", ""}};
    int n = 0;
    for (auto& h : hosts) {
        auto host = std::make_unique<TRemoteHost>();
        host->RemoteHostID = h[0];
        host->RemoteHostName = h[1];
        host->RemoteIP = h[2];
        host->ProductorID = h[3];
        host->DiskInfo = h[4];
        host->BranchID = "B1";
        host->ChannelCount = 4;
        host->RemotePort = 8000;
        // The counter is raised here, so the two lines below already see the new value: H1 is
        // number 1 and gets the maintenance state, H3 is number 3 and gets the lock. Moving this
        // line would shift both.
        host->IdentifyCode = "DVR-00" + std::to_string(++n);
        host->IsLocked = n == 3 ? 1 : 0;
        host->MaintainStatus = n == 1 ? 1 : 0;
        host->WebPort = "80";
        for (int c = 1; c <= 4; ++c) {
            auto channel = std::make_unique<TRemoteChannel>();
            // Recorder id and channel number make the id unique across recorders, as in "H1-2",
            // which main looks up for the channel dialog.
            channel->ChannelID = std::string(h[0]) + "-" + std::to_string(c);
            channel->ChannelName = std::string(h[1]) + " 通道" + std::to_string(c);
            channel->RemoteHostID = h[0];
            channel->RemoteHostName = h[1];
            channel->ChannelIndex = c;
            channel->IdentifyCode = "CH" + std::to_string(c);
            // Channel 4 of each recorder is locked, so both states appear in the grid.
            channel->IsLocked = c == 4 ? 1 : 0;
            info.RemoteChannelList.Append(std::move(channel));
        }
        info.RemoteHostList.Append(std::move(host));
    }
    const char* users[][3] = {{"admin", "系统管理员", "1"}, {"zhang", "张三", "0"}, {"li", "李四", "0"}};
    for (auto& u : users) {
        auto user = std::make_unique<TUser>();
        user->Code = u[0];
        user->EmployeeName = u[1];
        // The third column is text, so its first character is compared; it also decides which
        // rights string the user gets.
        user->IsAdmin = u[2][0] == '1';
        user->CompetenceString = user->IsAdmin ? "1|1|1|1|1|1|1|1|1|1|1|1" : "0|1|0|0|1|1|0|1|0|0|0|0";
        info.UserList.Append(std::move(user));
    }
    // The current user is an object apart from the "admin" entry in the list. It holds all twelve
    // rights, so that the container windows do not refuse the pages main opens.
    info.CurrentUser->Code = "admin";
    info.CurrentUser->CompetenceString = "1|1|1|1|1|1|1|1|1|1|1|1";
}

// Shows the widget, grabs it into a PNG file and hides it again; the result is false when the file
// could not be written. A default QSize is -1 by -1 and so not valid, which leaves a dialog at its
// own size when no size is given.
bool Save(QWidget& w, const QDir& out, const char* file, QSize size = {}) {
    if (size.isValid()) w.resize(size);
    w.show();
    // Handling one event can post others, such as layout or paint requests, so a few rounds run
    // before the grab.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    bool ok = w.grab().save(out.filePath(file));
    w.hide();
    return ok;
}

}  // namespace

// Takes the pictures one after another and returns 0 only if they were all saved. The &= operator
// does not short-circuit, so a failed save is remembered and the remaining pictures are still
// taken.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QDir out(argc > 1 ? argv[1] : ".");
    // Creates the output folder itself, with any missing parents.
    out.mkpath(".");
    // Declared before the global object so that it is destroyed after it; the folder is deleted
    // with this object.
    QTemporaryDir home;
    // QTemporaryDir::path() ends without a slash, so one is added to form the home folder.
    TPublicInfo info(home.path().toStdString() + "/");
    info.SetServer("127.0.0.1", 1, 1);
    Fill(info);
    bool ok = true;
    {
        TForm_Config config(info);
        ok &= Save(config, out, "admin-config-organisation.png", {1200, 640});
        config.RzBmpButton_UserClick();
        // Save has hidden the window, so it is shown again and given a round of events before the
        // user page is looked up.
        config.show();
        QCoreApplication::processEvents();
        if (auto* page = config.findChild<TForm_Config_User*>()) {
            // Row 1 is "zhang", whose mixed rights give the tree both checked and unchecked rows.
            // The click handler is then called directly to load them.
            page->ctGrid_User->selectRow(1);
            page->ctGrid_UserClick();
        }
        ok &= Save(config, out, "admin-config-users.png", {1200, 640});
    }
    {
        TForm_Manage manage(info);
        manage.resize(1200, 700);
        manage.show();
        if (auto* state = manage.findChild<TForm_Manage_State*>()) {
            int tick = 0;
            // Gives a repeatable zigzag between 20 and 69: the first calls return 20, 57, 44 and
            // 31.
            state->CpuPercent = [&tick] { return 20 + (tick++ * 37) % 50; };
            // Reads the same counter without raising it. The remainder is taken before the
            // addition, so the rate stays between 900 and 1299; a counter of 1 gives 953.
            state->PaneRates = [&tick] {
                return std::vector<std::pair<bool, std::string>>{
                    {true, std::to_string(900 + tick * 53 % 400) + "kbps"}};
            };
            // Forty ticks without waiting give the graphs a history to draw.
            for (int i = 0; i < 40; ++i) state->Timer1Timer();
        }
        ok &= Save(manage, out, "admin-manage-state.png", {1200, 700});
        manage.RzBmpButton_DDKClick();
        ok &= Save(manage, out, "admin-manage-plugins.png", {1200, 500});
    }
    {
        TForm_Manage_Login page(info);
        // Stops the refresh so that it does not replace the rows added by hand below.
        page.StopRefresh();
        page.ctGrid->AddRow({"admin", "管理员", "192.168.1.20", "2026-12-17 08:02:11"});
        page.ctGrid->AddRow({"zhang", "操作员", "192.168.1.33", "2026-12-17 09:15:40"});
        ok &= Save(page, out, "admin-manage-online-users.png", {900, 300});
    }
    {
        TForm_Manage_Log page(info);
        ok &= Save(page, out, "admin-manage-log.png", {1200, 500});
    }
    // These ids must be ones that Fill creates, since the dialogs below take references to the
    // entries.
    TBranch* branch = info.BranchList.FindByID("B2");
    TRemoteHost* host = info.RemoteHostList.FindByID("H1");
    TRemoteChannel* channel = info.RemoteChannelList.FindByID("H1-2");
    TForm_Branch_Add branchAdd(info, "B1");
    ok &= Save(branchAdd, out, "admin-dialog-branch-add.png");
    TForm_Branch_Update branchUpdate(info, *branch);
    ok &= Save(branchUpdate, out, "admin-dialog-branch-update.png");
    TForm_RemoteHost_Add hostAdd(info, "B1");
    ok &= Save(hostAdd, out, "admin-dialog-recorder-add.png");
    // Works on the dialog already pictured, so the next image shows the same window after this
    // button's click.
    hostAdd.RzBmpButton2Click();
    ok &= Save(hostAdd, out, "admin-dialog-recorder-add-affix.png");
    TForm_RemoteHost_Update hostUpdate(info, *host);
    ok &= Save(hostUpdate, out, "admin-dialog-recorder-update.png");
    TForm_RemoteChannel_Update channelUpdate(info, *channel);
    ok &= Save(channelUpdate, out, "admin-dialog-channel-update.png");
    TForm_User_Add userAdd(info);
    ok &= Save(userAdd, out, "admin-dialog-user-add.png");
    TForm_User_Update userUpdate(info, *info.UserList.FindByID("zhang"));
    ok &= Save(userUpdate, out, "admin-dialog-user-update.png");
    TForm_Config_Local local(info);
    ok &= Save(local, out, "admin-dialog-local-settings.png");
    local.ShowTab(2);
    ok &= Save(local, out, "admin-dialog-local-settings-live.png");
    local.ShowTab(5);
    ok &= Save(local, out, "admin-dialog-local-settings-hotkeys.png");
    std::printf("%s\n", ok ? "screenshots written" : "a screenshot could not be written");
    // The exit code lets a calling script notice a picture that was not saved.
    return ok ? 0 : 1;
}
