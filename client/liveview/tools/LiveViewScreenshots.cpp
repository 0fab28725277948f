// Renders the live-view window (nine panes, some playing) into PNG files of
// the folder given as the first argument. The control is replaced by an
// engine hook that accepts every command, so no device is needed.

#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Handler_RTVContext.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

using namespace Client;

namespace {

// Gives the window two branches with one host each and four channels per host, eight channels in
// all. A channel's id is its host's id, a "C" and the index, and main names its channels that way.
// n runs on across the hosts, so H2C3 is the seventh channel and, with an odd index, is called
// 通道7.
void FillLists(TPublicInfo& info) {
    auto kind = std::make_unique<TDDKObject>();
    kind->DeviceID = "1";
    kind->DeviceKey = "SIM";
    info.DDKList.Append(std::move(kind));
    const char* branches[][2] = {{"B1", "杭州分公司"}, {"B2", "宁波仓库"}};
    for (auto& b : branches) {
        auto branch = std::make_unique<TBranch>();
        branch->BranchID = b[0];
        branch->BranchName = b[1];
        branch->ParentID = "-1";
        info.BranchList.Append(std::move(branch));
    }
    const char* hosts[][3] = {{"H1", "B1", "大门口录像机"}, {"H2", "B2", "仓库录像机"}};
    int n = 0;
    for (auto& h : hosts) {
        auto host = std::make_unique<TRemoteHost>();
        host->RemoteHostID = h[0];
        host->BranchID = h[1];
        host->RemoteHostName = h[2];
        host->ProductorID = "1";
        host->ChannelCount = 4;
        info.RemoteHostList.Append(std::move(host));
        for (int i = 1; i <= 4; ++i) {
            auto channel = std::make_unique<TRemoteChannel>();
            channel->ChannelID = std::string(h[0]) + "C" + std::to_string(i);
            channel->ChannelName = std::string(i % 2 ? "通道" : "摄像机") + std::to_string(++n);
            channel->RemoteHostID = h[0];
            channel->ChannelIndex = i;
            info.RemoteChannelList.Append(std::move(channel));
        }
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QDir out(argc > 1 ? argv[1] : ".");
    out.mkpath(".");
    // Declared before info and form, so the folder is removed only after both are gone.
    QTemporaryDir home;
    TPublicInfo info(home.path().toStdString());
    info.CurrentUser->Code = "admin";
    FillLists(info);
    // Both hooks are in place before the window is built, so commands sent from its first showing
    // on already end here.
    TRTVPlay::SetCallFunction([](const std::string&, const std::string&, const std::string&) { return 1; });
    TRTVPlay::SetNotifier([](const std::string&, int) {});

    TForm_RealPlay form(info);
    form.resize(1100, 700);
    form.show();
    QCoreApplication::processEvents();
    form.SetLayout(4);
    const char* playing[] = {"H1C1", "H1C2", "H2C3"};
    for (int i = 0; i < 3; ++i) {
        TRTVContext* pane = form.Panes().Items(i);
        // The host has to match the channel: panes 0 and 1 play H1C1 and H1C2, pane 2 plays H2C3.
        pane->PlayChannel(i < 2 ? "H1" : "H2", playing[i]);
        // The hook only returns 1 and reports nothing back, so the connection and the bit rate are
        // set by hand before SignalTick refreshes the display.
        pane->Play->Connected = true;
        pane->Play->RateBit = "512kbps";
    }
    form.Panes().SelectPane(1);
    form.findChild<QTreeWidget*>("RzTreeView_Remote")->expandAll();
    form.SignalTick();
    QCoreApplication::processEvents();
    bool ok = form.grab().save(out.filePath("live-view-4.png"));
    form.SetLayout(9);
    form.SignalTick();
    QCoreApplication::processEvents();
    // &= keeps an earlier failure and still evaluates its right side, so the later pictures are
    // written even when one failed.
    ok &= form.grab().save(out.filePath("live-view-9.png"));
    form.SetLayout(36);
    QCoreApplication::processEvents();
    ok &= form.grab().save(out.filePath("live-view-36.png"));
    TRTVPlay::SetCallFunction(nullptr);
    std::printf("%s\n", ok ? "screenshots written" : "a screenshot could not be written");
    return ok ? 0 : 1;
}
