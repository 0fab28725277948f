/*
 * Builds the data and hooks that the map tests run on. The MapFixture constructor fills a
 * TPublicInfo tied to the fake service's port and the temporary home, and writes the two map
 * pictures to disk. MapPanesFixture puts a pane list on that data and routes the static TRTVPlay
 * hooks into its own record. Those hooks are shared by the whole process, so the destructor has to
 * take them back.
 */
#include "client/map/tests/MapTestSupport.h"

#include "client/core/tests/MirrorRows.h"
#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_Context_Map.h"

#include <QImage>

#include <algorithm>
#include <filesystem>

using namespace Client;

namespace ClientTest {

MapFixture::MapFixture() {
    EnsureApp();
    info = MakeInfo(home, service.Port());
    info->CurrentUser->Code = "op1";
    MirrorKind(*info, "7", "SIM");
    info->CurrentModule = 3;
    // QImage::save creates no folders, so the directory must exist before the two pictures are
    // written.
    std::filesystem::create_directories(home.Path() + "Map");
    QImage(600, 500, QImage::Format_RGB32).save(QString::fromStdString(home.Path() + "Map/floor.bmp"));
    QImage(300, 200, QImage::Format_RGB32).save(QString::fromStdString(home.Path() + "Map/room.bmp"));
    info->BranchList.Append(std::make_unique<TBranch>(TBranch{"B1", "总部", "-1", "", "", true}));
    info->BranchList.Append(std::make_unique<TBranch>(TBranch{"B2", "分部", "B1", "", "", true}));
    info->BranchList.Append(std::make_unique<TBranch>(TBranch{"B3", "仓库", "B1", "", "", true}));
    TRemoteHost* host = MirrorRecorder(*info, "H1", "录像机", "B1", "7", "");
    host->ChannelCount = 3;
    for (int i = 1; i <= 3; ++i)
        MirrorChannel(*info, "C" + std::to_string(i), "通道" + std::to_string(i), *host, i)->IsLocked = i == 3 ? 1 : 0;
    floor = info->MapInfoList.Append(
        std::make_unique<TMapInfo>(TMapInfo{"M1", "D:\\maps\\floor.bmp", "B1", 0, ".bmp", true}));
    room = info->MapInfoList.Append(std::make_unique<TMapInfo>(TMapInfo{"M2", "room.bmp", "B2", 0, ".bmp", true}));
    // The third field tells the kind of icon: 0 for branch B2, 1 for channel C1. Both sit on M1.
    info->MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M1", "B2", 0, 100, 50, true}));
    info->MapInfoItemList.Append(std::make_unique<TMapInfoItem>(TMapInfoItem{"M1", "C1", 1, 40, 60, true}));
}

// The callbacks read answer and runDialog when called, so a test may change them later. They
// capture this and must not outlive the fixture.
TMapPrompts MapFixture::Prompts() {
    TMapPrompts prompts;
    prompts.RunDialog = [this](QDialog& dialog) { return runDialog(dialog); };
    prompts.Ask = [this](const QString&, const QString&) { return answer; };
    prompts.Notify = [this](const std::string& text, int) { notes.push_back(text); };
    return prompts;
}

MapPanesFixture::MapPanesFixture() : panes(std::make_unique<TRTVContextList_Map>(*info)) {
    TRTVPlay::SetCallFunction([this](const std::string&, const std::string& cmd, const std::string& text) {
        sent.push_back({cmd, text});
        return 1;
    });
    TRTVPlay::SetNotifier([](const std::string&, int) {});
    area.resize(900, 600);
    panes->Init(&area, nullptr);
    panes->SetScreen9(0);
}

MapPanesFixture::~MapPanesFixture() {
    // The panes go first, while the recorder and area still exist.
    panes.reset();
    TRTVPlay::SetCallFunction(nullptr);
    TRTVPlay::SetNotifier(nullptr);
}

int MapPanesFixture::Count(const std::string& cmd) const {
    return int(std::count_if(sent.begin(), sent.end(), [&](const Sent& s) { return s.cmd == cmd; }));
}

// channelId must be in RemoteChannelList, as the result of the lookup is used unchecked.
TRTVContext_Map* MapPanesFixture::PlayConnected(int pane, const std::string& channelId) {
    panes->Select(pane);
    TRTVContext_Map* playing = panes->Items(pane);
    TRemoteChannel* channel = info->RemoteChannelList.FindByID(channelId);
    playing->PlayChannel(channel->RemoteHostID, channelId, 0);
    playing->Play->Connected = true;
    sent.clear();
    return playing;
}

}  // namespace ClientTest
