#pragma once
// The control's message callback: the device plug-ins call it on their own
// threads with one message body (GB2312), whose FunNo names the command the
// result belongs to. It logs the text ("CallBack"), picks the handler by
// FunNo and lets it store values and post window messages; nothing waits for
// a window. Calls are dropped while a module is being docked or once
// shut-down has begun; CallbacksInFlight counts the running calls.
//
// Handlers of the core: "RTV_Picture", "Config_SearchHost",
// "VOD_DownloadPos" (ignored), "Message_Show" (at most one per 500 ms). The
// live-view, playback and download windows register theirs ("RTV_Play",
// "RTV_GetRateBit", "VOD_GetPostion", "VOD_FindFile", "VOD_QuickPicture",
// "VOD_Download") with SetHandler. Any other name is ignored.

#include "client/lib/ZorvikPack.h"

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace Client {

class TPublicInfo;

class TControlCallBack {
public:
    using Handler = std::function<void(Lib::TZorvikPack&)>;
    static constexpr int kMessageShowGapMs = 500;

    explicit TControlCallBack(TPublicInfo& info);

    // The function registered with the control: reaches TPublicInfo::Instance().
    static void ControlMessageCallBack(const char* gbText);

    // One message (UTF-8 text); any thread.
    void Dispatch(const std::string& text);
    // GUI thread, before the callback is registered (or under no load).
    void SetHandler(const std::string& funNo, Handler handler);
    // A second listener of funNo besides its handler (the map panes hear the
    // live reports too); owner removes its listeners with RemoveListeners.
    void AddListener(const std::string& funNo, const void* owner, Handler handler);
    void RemoveListeners(const void* owner);

    // A compact time "yyyymmddhhnnss" widened to "yyyy-mm-dd hh:nn:ss" when
    // the text is at most maxCompact characters long.
    static std::string WidenTime(const std::string& text, size_t maxCompact);

    // The clock in ms (tests set it).
    std::function<long long()> Ticks;

private:
    void OnRTVPicture(Lib::TZorvikPack& pack);
    void OnConfigSearchHost(Lib::TZorvikPack& pack);
    void OnMessageShow(Lib::TZorvikPack& pack);

    TPublicInfo& info_;
    std::mutex lock_;
    std::map<std::string, Handler> handlers_;                          // guarded by lock_
    std::map<std::string, std::map<const void*, Handler>> listeners_;  // guarded by lock_
    std::atomic<long long> lastMessageShow_{-1000000};
};

}  // namespace Client
