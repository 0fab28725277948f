#pragma once
// The nine video panes of the map window and their screen modes: floating
// (each playing pane next to its channel's icon, movable by hand), five
// panes in a column at the right or a row along the bottom, and nine panes
// along both. Keeps the selected pane, lets it fill the map area and back,
// finds panes by window, by channel and idle, places a pane next to an icon
// and stops them all.
//
// GUI thread, except FindByWindow, FindByChannelID, FindByChannel and
// FindIdle, which any thread may call under the list's lock; the control's
// reports reach the panes through HandlePlayReport/HandleRateBitReport.

#include <QRect>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QMenu;
class QPoint;
class QWidget;
namespace Client::Lib {
class TZorvikPack;
}

namespace Client {

class TPublicInfo;
class TRTVContext_Map;

class TRTVContextList_Map {
public:
    static constexpr int kPaneCount = 9;
    static constexpr const char* kBorderIdle = "#4F535C";
    static constexpr const char* kBorderSelected = "#00C8FA";

    explicit TRTVContextList_Map(TPublicInfo& info);
    ~TRTVContextList_Map();

    void Init(QWidget* mapArea, QMenu* paneMenu);
    void AddPanes(int n);
    void HideAll();
    void SetScreen0();
    void SetScreen5H(int first = 0);
    void SetScreen5V(int first = 0);
    void SetScreen9(int first = 0);
    // Applies the current mode again (nothing before the first).
    void Reapply();
    void Select(int index);
    void ToggleFullScreenPane();
    // The playing pane whose video window is handle.
    TRTVContext_Map* FindByWindow(long long handle);
    // A stream of handle reported open before its start returned: taken once.
    bool TakeEarlyConnect(long long handle);
    void ForgetEarlyConnect(long long handle);
    TRTVContext_Map* FindByChannelID(const std::string& channelId);
    bool FindByChannel(const std::string& channelId);
    TRTVContext_Map* FindIdle();
    // Where a 200 x 150 pane goes next to an icon at (left, top) of the
    // given width; none when the map area leaves no room.
    std::optional<QPoint> PlaceNearIcon(int left, int top, int width, int height) const;
    void StopAll();
    void Clear();
    int Count();
    TRTVContext_Map* Items(int index);
    TRTVContext_Map* SelectedPane();
    // The selected pane while it plays, else none.
    TRTVContext_Map* PlayingPane();
    // Whether the operator holds right (a TCompetenceList right) on the
    // selected pane's channel.
    bool SelectedCan(int right);
    // Exchanges two panes: indexes, list positions and frame rectangles.
    void Swap(TRTVContext_Map* a, TRTVContext_Map* b);

    // The frames of a docked mode (5 in a column, 5 in a row, 9) on a w x h
    // area, pane 0 first.
    static std::vector<QRect> ScreenRects(int screenCount, bool is5H, int w, int h);
    // PlaceNearIcon's rule on a w x h area.
    static std::optional<QPoint> PlaceNear(int left, int top, int width, int areaW, int areaH);

    // The control's reports (plug-ins' threads): "RTV_Play" marks a pane
    // connected or stops it on the GUI thread; "RTV_GetRateBit" copies the
    // stream figures on the GUI thread.
    void HandlePlayReport(Lib::TZorvikPack& pack);
    void HandleRateBitReport(Lib::TZorvikPack& pack);
    // Listens to those two reports of the control callback; Unhook ends it.
    void HookReports();
    void UnhookReports();

    // Runs the floating placement of the map picture (its playing icons).
    std::function<void()> PlaceVideoPanes;

    QWidget* MapArea = nullptr;
    QMenu* PaneMenu = nullptr;
    int SelectedIndex = 0;
    int ScreenCount = -1;
    bool Is5H = false;
    int MaximizeState = 0;
    QRect SavedBounds;

private:
    void Docked(int screenCount, bool is5H, int first);
    void Begin(int screenCount);
    void End();

    TPublicInfo& info_;
    std::recursive_mutex lock_;
    std::vector<std::unique_ptr<TRTVContext_Map>> panes_;
    std::set<long long> earlyConnect_;
};

}  // namespace Client
