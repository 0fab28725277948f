#pragma once
// The 36 live panes of the live-view window and their ten layouts (1, 4, 6,
// 8, 9, 13, 16, 25, 33, 36 panes). Remembers the selected pane, enlarges one
// pane over the live area and back, starts saved or whole-host channels,
// answers which channels play, and saves the live view (config.ini,
// section CurrentPlay: PlayMode and RemoteChannelID0..15).
//
// GUI thread, except FindByWindow, GetChannelState, ChannelState and
// FindByChannel, which any thread may call (the control's report handlers)
// under the list's lock.

#include "client/widgets/Unit_Handler_MyTree.h"

#include <QRect>

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class QMenu;
namespace Client::Lib {
class TZorvikPack;
}
class QWidget;

namespace Client {

class TPublicInfo;
class TRTVContext;
class TRemoteHost;

class TRTVContextList {
public:
    static constexpr int kPaneCount = 36;
    static constexpr int kSavedCount = 16;
    static constexpr int kLayouts[10] = {1, 4, 6, 8, 9, 13, 16, 25, 33, 36};

    explicit TRTVContextList(TPublicInfo& info);
    ~TRTVContextList();

    void Init(QWidget* parentPanel, QMenu* popupMenu);
    void SetCount(int n);
    void Clear();
    int Count();
    TRTVContext* Items(int index);

    TRTVContext* FindByWindow(long long handle);
    void GetChannelState(const std::string& channelId, bool& playing, bool& recording);
    // What the panes do with a channel, for the state pictures of every
    // organisation tree: plays it, records it, shows it with a pan-tilt head.
    TMyTree::TChannelState ChannelState(const std::string& channelId);
    bool FindByChannel(const std::string& channelId);
    void SelectPane(int index);
    TRTVContext* SelectedPane();
    // The selected pane while it plays, else nil.
    TRTVContext* PlayingPane();
    void FullScreenPane();
    // n one of the ten counts; anything else does nothing.
    void Layout(int n, int first = 0);
    void ApplyLayout();
    void ResetAlign();
    void ResetZoom();
    void PlayList();
    void PlayGroup(TRemoteHost* host);
    void SaveCurrentPlay();
    void SetChannelHasPTZ(const std::string& channelId, int value);
    void StopAll();
    // The control's reports (plug-ins' threads): "RTV_Play" marks the pane of
    // each PlayWnd connected (iRet 1) or stops it on the GUI thread;
    // "RTV_GetRateBit" copies the stream figures on the GUI thread.
    void HandlePlayReport(Lib::TZorvikPack& pack);
    void HandleRateBitReport(Lib::TZorvikPack& pack);
    // A device may report a start before the command that started it has
    // returned: such a report is kept by window until the pane takes it.
    // Any thread.
    bool TakeEarlyConnect(long long handle);
    void ForgetEarlyConnect(long long handle);
    // Registers the two handlers with the control callback. GUI thread.
    void HookReports();
    // The recorder of a channel of the channel list; empty when unknown.
    std::string HostOfChannel(const std::string& channelId);
    // Exchanges two panes: indexes, list positions and frame bounds.
    void Swap(TRTVContext* a, TRTVContext* b);

    // The frames of a layout of n panes on a w x h live area, pane 0 first;
    // empty for a count that is no layout.
    static std::vector<QRect> LayoutRects(int n, int w, int h);

    // The colours of a frame's border.
    static constexpr const char* kBorderIdle = "#4F535C";
    static constexpr const char* kBorderSelected = "#00C8FA";

    QWidget* ParentPanel = nullptr;
    QMenu* PopupMenu = nullptr;
    int SelectedIndex = 0;
    int LayoutMode = 0;
    int PaneFullState = 0;
    QRect Saved;
    // Waits between the channels that PlayGroup starts (ms); tests set 0.
    int GroupDelayMs = 50;

private:
    void Border(TRTVContext& pane, const char* colour);

    TPublicInfo& info_;
    std::recursive_mutex lock_;
    std::vector<std::unique_ptr<TRTVContext>> panes_;
    std::set<long long> earlyConnect_;
};

}  // namespace Client
