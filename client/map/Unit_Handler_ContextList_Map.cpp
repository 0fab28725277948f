/*
 * Each mode change runs as Begin, placement, End: Begin takes the lock, creates the panes if
 * needed and collapses them, the placement gives some of them a rectangle, and End sets whether
 * they can be moved and releases the lock. Init has to come first, since the panes are built
 * inside the map area. A pane's Index equals its position in panes_, which selection and Swap rely
 * on. The mutex is recursive because methods holding it call others that lock it again.
 */
#include "client/map/Unit_Handler_ContextList_Map.h"

#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/core/Unit_Handler_PlayReports.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikPack.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "zorvik/base/ErrorText.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace Client {

TRTVContextList_Map::TRTVContextList_Map(TPublicInfo& info) : info_(info) {}

TRTVContextList_Map::~TRTVContextList_Map() {
    // The listeners capture this, so they are removed before the panes they would look up.
    UnhookReports();
    Clear();
}

void TRTVContextList_Map::Init(QWidget* mapArea, QMenu* paneMenu) {
    MapArea = mapArea;
    PaneMenu = paneMenu;
}

void TRTVContextList_Map::AddPanes(int n) {
    for (int k = 0; k < n; ++k) {
        auto pane = std::make_unique<TRTVContext_Map>(info_, *this);
        // Index is set before Build, which puts it into the frame's object name, and before
        // push_back, so the current size is the new pane's position.
        pane->Index = int(panes_.size());
        pane->Build(MapArea, PaneMenu);
        panes_.push_back(std::move(pane));
    }
}

void TRTVContextList_Map::HideAll() {
    // Collapsing to height 0 keeps the width and leaves playback alone.
    for (auto& pane : panes_)
        if (pane->FramePanel) pane->FramePanel->resize(pane->FramePanel->width(), 0);
    // The frames are native windows: where one stood, the display keeps its
    // last picture until the map area paints there again.
    if (MapArea) MapArea->update();
}

// Returns with the lock held, so each call needs an End on the same thread. That is why the
// callers catch exceptions from the placement step.
void TRTVContextList_Map::Begin(int screenCount) {
    lock_.lock();
    // All frames are about to be placed anew, so SavedBounds no longer applies.
    MaximizeState = 0;
    ScreenCount = screenCount;
    if (int(panes_.size()) < kPaneCount) AddPanes(kPaneCount - int(panes_.size()));
    HideAll();
}

void TRTVContextList_Map::End() {
    // Dragging by hand belongs to the floating mode alone; docked panes stay in their tiles.
    for (auto& pane : panes_) pane->Movable = ScreenCount == 0;
    // A frame placed anew leaves the place it collapsed from to the area.
    if (MapArea) MapArea->update();
    lock_.unlock();
}

std::vector<QRect> TRTVContextList_Map::ScreenRects(int screenCount, bool is5H, int w, int h) {
    // The last tile takes the rounding remainder. On a 1003 x 602 area pw is 200 and ph is 120, so
    // the bottom row has four tiles 200 wide and one 203 wide, at y 482.
    int pw = w / 5, ph = h / 5;
    std::vector<QRect> rects;
    if (screenCount == 5 && is5H) {
        for (int i = 0; i < 5; ++i) rects.emplace_back(w - pw, ph * i, pw, i == 4 ? h - 4 * ph : ph);
        return rects;
    }
    if (screenCount != 5 && screenCount != 9) return rects;
    for (int i = 0; i < 5; ++i) rects.emplace_back(pw * i, h - ph, i == 4 ? w - 4 * pw : pw, ph);
    if (screenCount == 9)
        for (int i = 5; i < 9; ++i) rects.emplace_back(w - pw, (8 - i) * ph, pw, i == 5 ? h - 4 * ph : ph);
    return rects;
}

void TRTVContextList_Map::Docked(int screenCount, bool is5H, int first) {
    Begin(screenCount);
    try {
        // Nine-pane mode leaves Is5H alone, so the last five-pane orientation is remembered.
        if (screenCount == 5) Is5H = is5H;
        int w = MapArea ? MapArea->width() : 0, h = MapArea ? MapArea->height() : 0;
        std::vector<QRect> rects = ScreenRects(screenCount, Is5H && screenCount == 5, w, h);
        // The first tile goes to pane number first. With first 4, five tiles use panes 4 to 8;
        // with first 6, only panes 6 to 8 are placed and two tiles stay empty.
        for (size_t i = 0; i < rects.size() && first + int(i) <= 8; ++i) {
            TRTVContext_Map& pane = *panes_[size_t(first) + i];
            pane.FramePanel->setGeometry(rects[i]);
            pane.ApplyTag(pane.ShowTag);
        }
        // Frames do not lay out their children themselves, so the panes left collapsed need this
        // as well.
        for (auto& pane : panes_) pane->ApplyTag(pane->ShowTag);
    } catch (...) {
        // A failed step leaves the panes where they are; the mode still ends.
        Zorvik::ReportFailure("TRTVContextList_Map::Docked " + std::to_string(screenCount),
                              Zorvik::CurrentExceptionText());
    }
    End();
}

void TRTVContextList_Map::SetScreen5H(int first) { Docked(5, true, first); }
void TRTVContextList_Map::SetScreen5V(int first) { Docked(5, false, first); }
void TRTVContextList_Map::SetScreen9(int first) { Docked(9, Is5H, first); }

void TRTVContextList_Map::SetScreen0() {
    Begin(0);
    try {
        // The callback runs under the lock with every frame collapsed, so a pane it does not place
        // stays out of sight.
        if (PlaceVideoPanes) PlaceVideoPanes();
    } catch (...) {
        // The mode still ends.
        Zorvik::ReportFailure("TRTVContextList_Map::PlaceVideoPanes", Zorvik::CurrentExceptionText());
    }
    End();
}

void TRTVContextList_Map::Reapply() {
    if (ScreenCount == 0)
        SetScreen0();
    else if (ScreenCount == 5)
        Is5H ? SetScreen5H() : SetScreen5V();
    else if (ScreenCount == 9)
        SetScreen9();
}

void TRTVContextList_Map::Select(int index) {
    std::lock_guard guard(lock_);
    // All borders are reset first, so at most one pane is marked. An index out of range therefore
    // leaves none marked and keeps SelectedIndex. The style names the frame's object so that its
    // child widgets do not inherit the border.
    for (auto& pane : panes_) {
        pane->Selected = false;
        if (pane->FramePanel)
            pane->FramePanel->setStyleSheet(QString("QWidget#%1{background-color:#202020; border:3px solid %2;}")
                                                .arg(pane->FramePanel->objectName(), kBorderIdle));
    }
    if (index < 0 || index >= int(panes_.size())) return;
    TRTVContext_Map& pane = *panes_[size_t(index)];
    pane.Selected = true;
    if (pane.FramePanel)
        pane.FramePanel->setStyleSheet(QString("QWidget#%1{background-color:#202020; border:3px solid %2;}")
                                           .arg(pane.FramePanel->objectName(), kBorderSelected));
    SelectedIndex = index;
}

void TRTVContextList_Map::ToggleFullScreenPane() {
    TRTVContext_Map* pane = SelectedPane();
    if (!pane || !pane->FramePanel || !MapArea) return;
    // State 0 means normal size: the bounds are saved and the frame fills the area. State 1
    // restores them, and the modulo step flips between the two.
    if (MaximizeState == 0) {
        SavedBounds = pane->FramePanel->geometry();
        pane->FramePanel->setGeometry(MapArea->rect());
        pane->FramePanel->raise();
    } else {
        pane->FramePanel->setGeometry(SavedBounds);
    }
    MaximizeState = (MaximizeState + 1) % 2;
    pane->ApplyTag(pane->ShowTag);
}

TRTVContext_Map* TRTVContextList_Map::FindByWindow(long long handle) {
    std::lock_guard guard(lock_);
    // A pane that is not playing never matches, even if its PlayWnd equals the handle. The lock
    // covers just the search; the returned pane exists until Clear.
    for (auto& pane : panes_)
        if (pane->Play->Playing && pane->Play->PlayWnd == handle) return pane.get();
    return nullptr;
}

TRTVContext_Map* TRTVContextList_Map::FindByChannelID(const std::string& channelId) {
    std::lock_guard guard(lock_);
    for (auto& pane : panes_)
        if (pane->Play->Playing && pane->Play->ChannelID == channelId) return pane.get();
    return nullptr;
}

bool TRTVContextList_Map::FindByChannel(const std::string& channelId) { return FindByChannelID(channelId) != nullptr; }

TRTVContext_Map* TRTVContextList_Map::FindIdle() {
    std::lock_guard guard(lock_);
    for (auto& pane : panes_)
        if (!pane->Play->Playing) return pane.get();
    return nullptr;
}

std::optional<QPoint> TRTVContextList_Map::PlaceNear(int x, int y, int w, int areaW, int areaH) {
    // Tries right of the icon, right and one pane higher, then the same two on the left; 210 is
    // the pane width of 200 plus a gap of 10. On an 800 x 600 area an icon 32 wide at (100, 50)
    // gives (142, 50), and at (700, 50) it gives (490, 50). On 800 x 400 an icon at (100, 260)
    // gets nothing, as 260 is not below 250 and 110 is not above 150.
    constexpr int pw = TRTVContext_Map::kWidth, ph = TRTVContext_Map::kHeight;
    if (x + w + 10 < areaW - pw && y < areaH - ph) return QPoint(x + w + 10, y);
    if (x + w + 10 < areaW - pw && y - ph > ph) return QPoint(x + w + 10, y - ph);
    if (x - 210 > pw && y < areaH - ph) return QPoint(x - 210, y);
    if (x - 210 > pw && y - ph > ph) return QPoint(x - 210, y - ph);
    return std::nullopt;
}

std::optional<QPoint> TRTVContextList_Map::PlaceNearIcon(int left, int top, int width, int) const {
    if (!MapArea) return std::nullopt;
    return PlaceNear(left, top, width, MapArea->width(), MapArea->height());
}

bool TRTVContextList_Map::TakeEarlyConnect(long long handle) {
    std::lock_guard guard(lock_);
    // erase returns 1 the first time and 0 after that, so one report marks one start.
    return earlyConnect_.erase(handle) > 0;
}

void TRTVContextList_Map::ForgetEarlyConnect(long long handle) {
    std::lock_guard guard(lock_);
    earlyConnect_.erase(handle);
}

void TRTVContextList_Map::StopAll() {
    std::lock_guard guard(lock_);
    for (auto& pane : panes_) {
        try {
            pane->StopPlay();
        } catch (...) {
            // One pane's failure does not keep the others playing.
            Zorvik::ReportFailure("TRTVContext_Map::StopPlay", Zorvik::CurrentExceptionText());
        }
    }
}

void TRTVContextList_Map::Clear() {
    std::lock_guard guard(lock_);
    while (!panes_.empty()) panes_.pop_back();
}

int TRTVContextList_Map::Count() {
    std::lock_guard guard(lock_);
    return int(panes_.size());
}

TRTVContext_Map* TRTVContextList_Map::Items(int index) {
    std::lock_guard guard(lock_);
    // Null for a bad index also covers SelectedPane before the first mode, when SelectedIndex is 0
    // but no pane exists.
    return index >= 0 && index < int(panes_.size()) ? panes_[size_t(index)].get() : nullptr;
}

TRTVContext_Map* TRTVContextList_Map::SelectedPane() { return Items(SelectedIndex); }

TRTVContext_Map* TRTVContextList_Map::PlayingPane() {
    TRTVContext_Map* pane = SelectedPane();
    return pane && pane->Play->Playing ? pane : nullptr;
}

bool TRTVContextList_Map::SelectedCan(int right) {
    TRTVContext_Map* pane = SelectedPane();
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    return pane && info_.CompetenceList.Can(right, code, 2, pane->Play->ChannelID);
}

void TRTVContextList_Map::Swap(TRTVContext_Map* a, TRTVContext_Map* b) {
    std::lock_guard guard(lock_);
    if (!a || !b || a == b) return;
    // The old indexes are kept because both the list slots and the Index fields change. If a is 2,
    // b is 5 and 2 is selected, a ends at 5 and SelectedIndex becomes 5, so the selection follows
    // the pane.
    int ia = a->Index, ib = b->Index;
    std::swap(panes_[size_t(ia)], panes_[size_t(ib)]);
    std::swap(a->Index, b->Index);
    if (SelectedIndex == ia)
        SelectedIndex = ib;
    else if (SelectedIndex == ib)
        SelectedIndex = ia;
    // Exchanging the rectangles keeps each screen position tied to its index.
    QRect ra = a->FramePanel->geometry();
    a->FramePanel->setGeometry(b->FramePanel->geometry());
    b->FramePanel->setGeometry(ra);
    a->ApplyTag(a->ShowTag);
    b->ApplyTag(b->ShowTag);
}

void TRTVContextList_Map::HandlePlayReport(Lib::TZorvikPack& pack) {
    // The lock and earlyConnect_ passed here are the ones TakeEarlyConnect and ForgetEarlyConnect
    // use.
    DeliverPlayReport<TRTVContext_Map>(
        pack, lock_, [this](long long wnd) { return FindByWindow(wnd); }, earlyConnect_);
}

void TRTVContextList_Map::HandleRateBitReport(Lib::TZorvikPack& pack) {
    DeliverRateBitReport<TRTVContext_Map>(pack, lock_, [this](long long wnd) { return FindByWindow(wnd); });
}

void TRTVContextList_Map::HookReports() {
    if (!info_.CallBack) return;
    // Registering under this as the key lets UnhookReports remove both listeners with one call.
    info_.CallBack->AddListener("RTV_Play", this, [this](Lib::TZorvikPack& pack) { HandlePlayReport(pack); });
    info_.CallBack->AddListener("RTV_GetRateBit", this, [this](Lib::TZorvikPack& pack) { HandleRateBitReport(pack); });
}

void TRTVContextList_Map::UnhookReports() {
    if (info_.CallBack) info_.CallBack->RemoveListeners(this);
}

}  // namespace Client
