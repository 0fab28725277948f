#pragma once
// The playback module's share of the client's global data: the found-file
// lists, the download queue, the pane list and the environment they work
// in. It hands the control callback the playback messages ("VOD_FindFile",
// "VOD_QuickPicture", "VOD_GetPostion", "VOD_Download"). Created after the
// global object, freed before it; the panes are stopped first.
//
// GUI thread, except what the callback handlers run (the plug-in's thread).

#include "client/playback/Unit_VOD_ContextList.h"
#include "client/playback/Unit_VOD_DownloadContextPool.h"
#include "client/playback/Unit_VOD_Env.h"
#include "client/playback/Unit_VOD_PlayFile.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace Client {

class TPublicInfo;

class TRePlayModule {
public:
    explicit TRePlayModule(TPublicInfo& info);
    ~TRePlayModule();

    // Registers the playback handlers with the control callback.
    void RegisterCallBacks();

    // Creates the one module over info with its callback handlers; the
    // download queue waits for Downloads->Resume. Uninstall frees it; call
    // it before the global object shuts down. GUI thread.
    static void Install(TPublicInfo& info);
    static void Uninstall();
    // The installed module; null before Install and after Uninstall.
    static TRePlayModule* Installed();

    TPublicInfo& Info;
    TVODFileLists Files;
    TVODFileFiller Filler{Files};
    std::unique_ptr<TDownloadContextPool> Downloads;
    TVODEnv Env;
    TVODContextList Panes{Env};
    // The window's search mode and time row, stored when it changes (any thread reads).
    std::atomic<int> SearchMode{0};
    std::atomic<int> TimeRow{-1};
    // What the live panes do with a channel: the tree's state pictures show
    // it. The application links it to the live view; none: nothing plays. GUI thread.
    std::function<TMyTree::TChannelState(const std::string& channelId)> LiveChannelState;
};

}  // namespace Client
