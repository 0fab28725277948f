/*
 * Owns the live panes, lays them out over the parent panel, starts and stops channels in them, and
 * passes the control's reports to a pane by its window handle. Init sets the parent and creates
 * the panes before any layout is useful; HookReports connects the reports. Methods hold lock_
 * while calling others that take it again, directly as Layout does with SetCount, or through a
 * pane as PlayList does with PlayChannel and FindByChannel, so the lock has to stay recursive. A
 * pane's WindowIndex equals its place in panes_, which SetCount establishes and Swap preserves.
 */
#include "client/liveview/Unit_Handler_RTVContextList.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Handler_RTVContext.h"

#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/core/Unit_Handler_PlayReports.h"
#include "client/lib/ZorvikPack.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <thread>

namespace Client {

TRTVContextList::TRTVContextList(TPublicInfo& info) : info_(info) {}

TRTVContextList::~TRTVContextList() { Clear(); }

void TRTVContextList::Init(QWidget* parentPanel, QMenu* popupMenu) {
    ParentPanel = parentPanel;
    PopupMenu = popupMenu;
    SetCount(kPaneCount);
}

// n is the number of panes to add, not the total wanted; the loop also ends once kPaneCount panes
// exist.
void TRTVContextList::SetCount(int n) {
    std::lock_guard guard(lock_);
    for (int i = 0; i < n && int(panes_.size()) < kPaneCount; ++i) {
        auto pane = std::make_unique<TRTVContext>(info_, *this);
        if (ParentPanel) pane->BuildPanels(ParentPanel, PopupMenu);
        // The size before the push is the index the pane is about to get.
        pane->WindowIndex = int(panes_.size());
        panes_.push_back(std::move(pane));
    }
}

void TRTVContextList::Clear() {
    std::lock_guard guard(lock_);
    while (!panes_.empty()) {
        // The pane leaves the list before it is destroyed, so a search made during the deletion
        // cannot return it.
        std::unique_ptr<TRTVContext> pane = std::move(panes_.back());
        panes_.pop_back();
        // The frame belongs to the live area; it goes with the pane.
        if (pane->Frame) delete pane->Frame;
    }
}

int TRTVContextList::Count() {
    std::lock_guard guard(lock_);
    return int(panes_.size());
}

TRTVContext* TRTVContextList::Items(int index) {
    std::lock_guard guard(lock_);
    return index >= 0 && index < int(panes_.size()) ? panes_[index].get() : nullptr;
}

TRTVContext* TRTVContextList::FindByWindow(long long handle) {
    std::lock_guard guard(lock_);
    for (auto& pane : panes_)
        if (pane->Play->PlayWnd == handle && pane->Play->Playing) return pane.get();
    return nullptr;
}

void TRTVContextList::GetChannelState(const std::string& channelId, bool& playing, bool& recording) {
    std::lock_guard guard(lock_);
    playing = recording = false;
    for (auto& pane : panes_) {
        if (pane->Play->ChannelID != channelId) continue;
        // Several panes can hold the same channel, so the flags are gathered over all of them and
        // one playing pane is enough.
        playing = playing || pane->Play->Playing;
        recording = recording || pane->Play->Recording;
    }
}

TMyTree::TChannelState TRTVContextList::ChannelState(const std::string& channelId) {
    std::lock_guard guard(lock_);
    TMyTree::TChannelState state;
    // Takes lock_ a second time on the same thread.
    GetChannelState(channelId, state.Playing, state.Recording);
    for (auto& pane : panes_)
        if (pane->Play->Playing && pane->Play->ChannelID == channelId) state.PTZ = state.PTZ || pane->Play->HasPTZ != 0;
    return state;
}

// Panes in a tour are left out, so a channel that a tour is just showing can still be opened in a
// pane of its own.
bool TRTVContextList::FindByChannel(const std::string& channelId) {
    std::lock_guard guard(lock_);
    for (auto& pane : panes_)
        if (!pane->Play->InTour && pane->Play->Playing && pane->Play->ChannelID == channelId) return true;
    return false;
}

void TRTVContextList::Border(TRTVContext& pane, const char* colour) {
    if (pane.Frame)
        pane.Frame->setStyleSheet(QString("QWidget#Frame{background-color:#202020; border:3px solid %1;}").arg(colour));
}

void TRTVContextList::SelectPane(int index) {
    std::lock_guard guard(lock_);
    for (auto& pane : panes_) {
        pane->Selected = false;
        Border(*pane, kBorderIdle);
    }
    // An index out of range leaves every pane unmarked but SelectedIndex as it was.
    if (index < 0 || index >= int(panes_.size())) return;
    TRTVContext& pane = *panes_[index];
    pane.Selected = true;
    // In full screen with one pane enlarged the coloured border is withheld, though the pane still
    // counts as selected.
    if (!(info_.FullScreen && PaneFullState == 1)) Border(pane, kBorderSelected);
    SelectedIndex = index;
}

TRTVContext* TRTVContextList::SelectedPane() { return Items(SelectedIndex); }

TRTVContext* TRTVContextList::PlayingPane() {
    TRTVContext* pane = SelectedPane();
    return pane && pane->Play->Playing ? pane : nullptr;
}

// Works as a switch on PaneFullState: 0 stores the frame's place in Saved and enlarges it, 1 puts
// it back.
void TRTVContextList::FullScreenPane() {
    TRTVContext* pane = SelectedPane();
    if (!pane || !pane->Frame || !ParentPanel) return;
    const TMyIniFile& ini = info_.IniFile;
    if (PaneFullState == 0) {
        Saved = pane->Frame->geometry();
        pane->Frame->setGeometry(ParentPanel->rect());
        pane->Frame->raise();
        if (ini.RealPlay_IsAutoChangeCodeType) pane->Play->Replay(0);
    } else {
        pane->Frame->setGeometry(Saved);
        if (ini.RealPlay_IsAutoChangeCodeType) {
            // Repeats the choice Layout makes for the size being returned to: a setting of 1 gives
            // code 0 only in layout 1, a setting of 4 gives it in layouts 1 and 4, and everything
            // else gets code 1.
            bool main =
                (ini.RealPlay_CodeType == 1 && LayoutMode < 2) || (ini.RealPlay_CodeType == 4 && LayoutMode <= 4);
            pane->Play->Replay(main ? 0 : 1);
        }
    }
    PaneFullState = (PaneFullState + 1) % 2;
    ResetZoom();
    pane->Arrange(pane->ShowTag);
}

// Returns the rectangles in pane order, or none for an unknown n. Cell sizes are whole pixels, so
// a remainder stays uncovered: three columns in a width of 800 are 266 each and leave 2 pixels at
// the right.
std::vector<QRect> TRTVContextList::LayoutRects(int n, int w, int h) {
    std::vector<QRect> r;
    // Fills row by row from the top left; extraLastRow makes only the bottom row taller. Layout 16
    // at height 600 has rows of 150, and the last is 151.
    auto grid = [&](int c, int rows, int extraLastRow) {
        int u = w / c, v = h / rows;
        for (int k = 0; k < c * rows; ++k)
            r.emplace_back((k % c) * u, (k / c) * v, u, v + (k / c == rows - 1 ? extraLastRow : 0));
    };
    switch (n) {
        case 1:
            r.emplace_back(0, 0, w, h);
            break;
        case 4:
            grid(2, 2, 0);
            break;
        case 9:
            grid(3, 3, 0);
            break;
        case 16:
            grid(4, 4, 1);
            break;
        case 25:
            grid(5, 5, 0);
            break;
        case 36:
            grid(6, 6, 4);
            break;
        // One pane of two thirds by two thirds at the top left, two beside it and three below.
        case 6: {
            int u = w / 3, v = h / 3;
            r = {{0, 0, 2 * u, 2 * v}, {2 * u, 0, u, v}, {2 * u, v, u, v},
                 {0, 2 * v, u, v},     {u, 2 * v, u, v}, {2 * u, 2 * v, u, v}};
            break;
        }
        // The large pane takes three quarters of each side, with three small ones to its right and
        // four below.
        case 8: {
            int u = w / 4, v = h / 4;
            r = {{0, 0, 3 * u, 3 * v}, {3 * u, 0, u, v}, {3 * u, v, u, v}, {3 * u, 2 * v, u, v}};
            for (int k = 4; k < 8; ++k) r.emplace_back((k - 4) * u, 3 * v, u, v + 1);
            break;
        }
        // A 4 x 4 grid whose middle four cells form one pane: 16 - 4 + 1 = 13. The large one is
        // index 5, after the top row and the cell to its left.
        case 13: {
            int u = w / 4, v = h / 4;
            for (int k = 0; k < 4; ++k) r.emplace_back(k * u, 0, u, v);
            r.emplace_back(0, v, u, v);
            r.emplace_back(u, v, 2 * u, 2 * v);
            r.emplace_back(3 * u, v, u, v);
            r.emplace_back(0, 2 * v, u, v);
            r.emplace_back(3 * u, 2 * v, u, v);
            for (int k = 9; k < 13; ++k) r.emplace_back((k - 9) * u, 3 * v, u, v + 1);
            break;
        }
        // A 6 x 6 grid with a 2 x 2 block merged: 36 - 4 + 1 = 33. The block is index 14, after
        // two full rows and two cells.
        case 33: {
            int u = w / 6, v = h / 6;
            for (int k = 0; k < 12; ++k) r.emplace_back((k % 6) * u, (k / 6) * v, u, v);
            r.emplace_back(0, 2 * v, u, v);
            r.emplace_back(u, 2 * v, u, v);
            r.emplace_back(2 * u, 2 * v, 2 * u, 2 * v);
            r.emplace_back(4 * u, 2 * v, u, v);
            r.emplace_back(5 * u, 2 * v, u, v);
            r.emplace_back(0, 3 * v, u, v);
            r.emplace_back(u, 3 * v, u, v);
            r.emplace_back(4 * u, 3 * v, u, v);
            r.emplace_back(5 * u, 3 * v, u, v);
            for (int k = 21; k < 27; ++k) r.emplace_back((k - 21) * u, 4 * v, u, v);
            for (int k = 27; k < 33; ++k) r.emplace_back((k - 27) * u, 5 * v, u, v + 4);
            break;
        }
        default:
            break;
    }
    return r;
}

void TRTVContextList::Layout(int n, int first) {
    // Refused before anything changes, so a wrong count leaves the present layout alone.
    if (std::find(std::begin(kLayouts), std::end(kLayouts), n) == std::end(kLayouts)) return;
    std::lock_guard guard(lock_);
    PaneFullState = 0;
    LayoutMode = n;
    if (n == 1) SelectedIndex = 0;
    if (int(panes_.size()) < n) SetCount(n - int(panes_.size()));
    // Every frame is flattened first; those that get no rectangle below stay at height 0 and so
    // out of sight.
    ResetAlign();
    int w = ParentPanel ? ParentPanel->width() : 0, h = ParentPanel ? ParentPanel->height() : 0;
    std::vector<QRect> rects = LayoutRects(n, w, h);
    for (size_t k = 0; k < rects.size(); ++k) {
        size_t at = size_t(first) + k;
        if (at >= panes_.size()) return;
        TRTVContext& pane = *panes_[at];
        if (pane.Frame) pane.Frame->setGeometry(rects[k]);
        pane.Arrange(pane.ShowTag);
    }
    if (n >= 6)
        for (auto& pane : panes_) pane->Arrange(pane->ShowTag);
    const TMyIniFile& ini = info_.IniFile;
    if (ini.RealPlay_IsAutoChangeCodeType) {
        // One pane gets code 0, four get 1 only when the setting is 1, and larger layouts get 1.
        int codeType = n == 1 ? 0 : n == 4 ? (ini.RealPlay_CodeType == 1 ? 1 : 0) : 1;
        for (size_t k = 0; k < rects.size() && size_t(first) + k < panes_.size(); ++k)
            panes_[first + k]->Play->Replay(codeType);
    }
    ResetZoom();
    // The frames are native windows: what they leave uncovered (the rows and
    // columns a layout does not fill) keeps their old border until the area
    // paints itself again.
    if (ParentPanel) ParentPanel->update();
}

// Runs the current layout again from pane 0. Layout reads the parent panel's size afresh, so this
// fits the frames to an area that has been resized.
void TRTVContextList::ApplyLayout() {
    int n = LayoutMode;
    if (std::find(std::begin(kLayouts), std::end(kLayouts), n) == std::end(kLayouts)) return;
    LayoutMode = 0;
    Layout(n, 0);
}

void TRTVContextList::ResetAlign() {
    for (auto& pane : panes_)
        if (pane->Frame) pane->Frame->setGeometry(pane->Frame->x(), pane->Frame->y(), pane->Frame->width(), 0);
}

void TRTVContextList::ResetZoom() {
    for (auto& pane : panes_)
        if (pane->ZoomMode) {
            // Off and on again puts the slider and the panel back to their starting state while
            // the pane stays in zoom mode. ZoomOn alone would return at once, as the mode is
            // already set.
            pane->ZoomOff();
            pane->ZoomOn();
        }
}

void TRTVContextList::PlayList() {
    std::lock_guard guard(lock_);
    const auto& saved = info_.IniFile.CurrentPlay_Channels;
    // The smallest of the four limits applies: with layout 4 and nine saved channels only the
    // first four are played. Entry p goes to pane p, and an empty entry leaves its pane alone.
    int last = std::min({LayoutMode, kSavedCount, int(saved.size()), int(panes_.size())});
    for (int p = 0; p < last; ++p) {
        if (saved[p].empty()) continue;
        TRemoteChannel* channel = info_.RemoteChannelList.FindByID(saved[p]);
        if (channel) panes_[p]->PlayChannel(channel->RemoteHostID, channel->ChannelID);
    }
}

// Puts each channel of the host that is not yet playing into the first idle pane. Once none is
// idle, every further channel goes to the last pane: with four idle panes and six channels, the
// fifth and sixth are both sent to pane 3.
void TRTVContextList::PlayGroup(TRemoteHost* host) {
    std::lock_guard guard(lock_);
    if (!host) return;
    // The host's channel numbers start at 1.
    for (int i = 1; i <= host->ChannelCount; ++i) {
        TRemoteChannel* channel = info_.RemoteChannelList.FindByHostIndex(host->RemoteHostID, i);
        if (!channel) continue;
        // Counts panes in a tour as well, unlike FindByChannel.
        bool shown = std::any_of(panes_.begin(), panes_.end(), [&](auto& pane) {
            return pane->Play->Playing && pane->Play->ChannelID == channel->ChannelID;
        });
        if (shown) continue;
        if (panes_.empty()) return;
        auto idle = std::find_if(panes_.begin(), panes_.end(), [](auto& pane) { return !pane->Play->Playing; });
        TRTVContext& target = idle != panes_.end() ? **idle : *panes_.back();
        target.PlayChannel(channel->RemoteHostID, channel->ChannelID);
        if (GroupDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(GroupDelayMs));
    }
}

void TRTVContextList::SaveCurrentPlay() {
    std::lock_guard guard(lock_);
    std::vector<std::string> channels;
    // Idle panes are saved as empty strings, so that the position in the list still names the pane
    // when PlayList reads it back.
    for (auto& pane : panes_) channels.push_back(pane->Play->Playing ? pane->Play->ChannelID : std::string());
    if (channels.size() < size_t(kSavedCount)) channels.resize(kSavedCount);
    // Cuts a longer list down, so exactly kSavedCount entries are written; a layout not yet chosen
    // is saved as 4.
    channels.resize(kSavedCount);
    info_.IniFile.SaveCurrentPlay(LayoutMode > 0 ? LayoutMode : 4, channels);
}

void TRTVContextList::SetChannelHasPTZ(const std::string& channelId, int value) {
    std::lock_guard guard(lock_);
    for (auto& pane : panes_)
        if (pane->Play->Playing && pane->Play->ChannelID == channelId) pane->Play->HasPTZ = value;
}

void TRTVContextList::StopAll() {
    std::lock_guard guard(lock_);
    for (auto& pane : panes_) pane->StopPlay();
}

void TRTVContextList::HandlePlayReport(Lib::TZorvikPack& pack) {
    // The search by window takes lock_ itself. PlayChannel reads the marks in earlyConnect_ once
    // its play call has returned.
    DeliverPlayReport<TRTVContext>(
        pack, lock_, [this](long long wnd) { return FindByWindow(wnd); }, earlyConnect_);
}

bool TRTVContextList::TakeEarlyConnect(long long handle) {
    std::lock_guard guard(lock_);
    // The test and the removal are one step under the lock, so a mark can be used by one play
    // only.
    return earlyConnect_.erase(handle) > 0;
}

void TRTVContextList::ForgetEarlyConnect(long long handle) {
    std::lock_guard guard(lock_);
    earlyConnect_.erase(handle);
}

void TRTVContextList::HandleRateBitReport(Lib::TZorvikPack& pack) {
    DeliverRateBitReport<TRTVContext>(pack, lock_, [this](long long wnd) { return FindByWindow(wnd); });
}

void TRTVContextList::HookReports() {
    if (!info_.CallBack) return;
    // Both handlers keep a pointer to this list, so it has to outlive their registration.
    info_.CallBack->SetHandler("RTV_Play", [this](Lib::TZorvikPack& pack) { HandlePlayReport(pack); });
    info_.CallBack->SetHandler("RTV_GetRateBit", [this](Lib::TZorvikPack& pack) { HandleRateBitReport(pack); });
}

std::string TRTVContextList::HostOfChannel(const std::string& channelId) {
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(channelId);
    return channel ? channel->RemoteHostID : std::string();
}

// Exchanges the places in panes_, the WindowIndex values and the frame positions together. Each
// pane keeps its own Play and video window, so nothing needs to be restarted. A null pane or a
// pane swapped with itself changes nothing.
void TRTVContextList::Swap(TRTVContext* a, TRTVContext* b) {
    std::lock_guard guard(lock_);
    if (!a || !b || a == b) return;
    // Read before the exchange, since both values change below.
    int ia = a->WindowIndex, ib = b->WindowIndex;
    std::swap(panes_[ia], panes_[ib]);
    std::swap(a->WindowIndex, b->WindowIndex);
    if (a->Frame && b->Frame) {
        QRect ra = a->Frame->geometry();
        a->Frame->setGeometry(b->Frame->geometry());
        b->Frame->setGeometry(ra);
    }
}

}  // namespace Client
