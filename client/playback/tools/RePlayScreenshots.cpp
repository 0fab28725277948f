// Renders the playback window (file list and time axis) into PNG files of
// the folder given as the first argument, over sample recorders and found
// recordings and a control that accepts every command.

#include "client/playback/Unit_Form_RePlay.h"
#include "client/playback/Unit_Form_RePlay_TimeAxis.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/model/Unit_Resource_DDKInfo.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>

using namespace Client;

namespace {

void AddSamples(TPublicInfo& info) {
    auto branch = std::make_unique<TBranch>();
    branch->BranchID = "B0";
    branch->BranchName = "分支根节点";
    branch->ParentID = "-1";
    info.BranchList.Append(std::move(branch));
    auto kind = std::make_unique<TDDKObject>();
    kind->DeviceID = "1";
    kind->DeviceKey = "SIM";
    info.DDKList.Append(std::move(kind));
    const char* hosts[] = {"一号楼录像机", "停车场录像机"};
    const char* channels[] = {"大门", "大厅", "电梯口", "东侧走廊"};
    for (int h = 0; h < 2; ++h) {
        auto host = std::make_unique<TRemoteHost>();
        host->RemoteHostID = "H" + std::to_string(h);
        host->RemoteHostName = hosts[h];
        host->BranchID = "B0";
        host->ProductorID = "1";
        info.RemoteHostList.Append(std::move(host));
        for (int c = 0; c < 4; ++c) {
            auto channel = std::make_unique<TRemoteChannel>();
            channel->ChannelID = "H" + std::to_string(h) + "C" + std::to_string(c);
            channel->ChannelName = channels[c];
            channel->RemoteHostID = "H" + std::to_string(h);
            channel->ChannelIndex = c + 1;
            info.RemoteChannelList.Append(std::move(channel));
        }
    }
}

void AddFound(TVODPlayFileList& list, const std::string& channel, int hours[][2], int count) {
    for (int i = 0; i < count; ++i) {
        auto file = std::make_unique<TVODPlayFile>();
        char name[64], start[32], end[32];
        std::snprintf(name, sizeof name, "ch%s_20110428_%02d0000.mrs", channel.c_str(), hours[i][0]);
        std::snprintf(start, sizeof start, "2011-04-28 %02d:00:00", hours[i][0]);
        std::snprintf(end, sizeof end, "2011-04-28 %02d:%02d:%02d", hours[i][1], 15 * i % 60, 7 * i % 60);
        file->FileName = name;
        file->HostID = "H0";
        file->ChannelID = channel;
        file->Location = 2 + i % 2;
        file->FileKind = i % 2 ? 0 : 201 + 2 * (i % 3);
        file->StartTime = start;
        file->EndTime = end;
        list.Append(std::move(file));
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QDir out(argc > 1 ? argv[1] : ".");
    out.mkpath(".");
    QTemporaryDir home;
    TPublicInfo info(QDir(home.path()).absolutePath().toStdString() + "/");
    info.CurrentUser->Code = "admin";
    AddSamples(info);
    TRePlayModule module(info);
    module.Env.Call = [](const std::string&, const std::string&, const std::string&) { return 1; };
    module.Env.Popup = nullptr;
    module.Env.OpLog = nullptr;
    TForm_RePlay form(module);
    form.resize(1280, 760);
    form.show();
    QApplication::processEvents();

    int hours[][2] = {{0, 1}, {2, 5}, {6, 8}, {9, 12}, {13, 13}, {14, 18}, {19, 22}};
    AddFound(module.Files.FileListFiles, "H0C0", hours, 7);
    form.FillFileList(module.Files.FileListFiles);
    for (int row = 0; row < 4; ++row) {
        TVODPlayFileList& list = module.Files.TimeAxisFiles[row];
        AddFound(list, "H0C" + std::to_string(row), hours + row, 7 - row * 2 > 0 ? 7 - row * 2 : 1);
    }
    auto* tree = form.findChild<QTreeWidget*>("RzTreeView_Remote");
    auto found = tree->findItems(QString::fromUtf8("大门"), Qt::MatchRecursive);
    if (!found.isEmpty()) tree->setCurrentItem(found[0]);
    // Two panes play, one of them faster and one paused.
    for (int i = 0; i < 3; ++i) {
        TVODPlayFile file = *module.Files.FileListFiles.Items(i);
        module.Panes.Items(i)->PlayFile(file);
    }
    module.Panes.Items(1)->Play.Fast();
    module.Panes.Items(2)->Play.Pause();
    module.Panes.Items(0)->Play.Position = 35;
    module.Panes.Select(0);
    form.UpkeepTick();
    form.Grid()->SetChecked(3, true);
    QApplication::processEvents();
    bool ok = form.grab().save(out.filePath("playback-file-list.png"));

    form.findChild<QToolButton*>("Image_31")->click();
    form.TimeAxis()->SelectRow(1);
    QApplication::processEvents();
    ok &= form.grab().save(out.filePath("playback-time-axis.png"));

    form.findChild<QToolButton*>("RzBmpButton_Screen16")->click();
    QApplication::processEvents();
    ok &= form.grab().save(out.filePath("playback-16-panes.png"));
    std::printf("%s\n", ok ? "screenshots written" : "a screenshot could not be written");
    return ok ? 0 : 1;
}
