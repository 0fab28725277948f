/*
 * Connects the tree, the map picture and the map panes: a tree node or an alarm picks the map to
 * show and the pane that plays a channel. It hands callbacks to the other objects, so that the
 * tree learns channel states from the panes, the picture reaches the panes through its hooks, and
 * the pane list can ask the picture to place panes beside their icons. The callbacks are set in
 * the constructor and hold this, so they must not be called once the navigator is gone.
 */
#include "client/map/Unit_Handler_MapNavigator.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/map/Unit_Handler_MapEditor.h"
#include "client/map/Unit_Handler_MapImageList.h"
#include "client/map/Unit_Handler_MapPrompts.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QTreeWidget>

namespace Client {

TMapNavigator::TMapNavigator(TPublicInfo& info, TMapPrompts& prompts, TMyTree& tree, TMapImageList& images,
                             TMapEditor& editor, TRTVContextList_Map& panes)
    : info_(info), prompts_(prompts), tree_(tree), images_(images), editor_(editor), panes_(panes) {
    tree_.ChannelState = [this](const std::string& channelId) {
        TMyTree::TChannelState state = LiveChannelState ? LiveChannelState(channelId) : TMyTree::TChannelState{};
        if (TRTVContext_Map* pane = panes_.FindByChannelID(channelId)) {
            state.Playing = true;
            // The pane can only add to the live state: recording or PTZ reported by
            // LiveChannelState stays set even if this pane has none.
            state.Recording = state.Recording || pane->Play->Recording;
            state.PTZ = state.PTZ || pane->Play->HasPTZ != 0;
        }
        return state;
    };
    LinkPictureToPanes();
}

void TMapNavigator::LinkPictureToPanes() {
    TMapPanes& hooks = images_.Panes;
    // A negative ScreenCount is passed on as 0, the floating layout.
    hooks.Layout = [this] { return std::max(0, panes_.ScreenCount); };
    hooks.Vertical = [this] { return panes_.Is5H; };
    hooks.IsPlaying = [this](const std::string& channelId) { return panes_.FindByChannel(channelId); };
    hooks.HasIdlePane = [this] { return panes_.FindIdle() != nullptr; };
    // Where the area leaves no room next to the icon, the pane takes the
    // area's top-left corner rather than staying out of sight.
    hooks.PlaceNearIcon = [this](int left, int top, int width, int height) {
        return panes_.PlaceNearIcon(left, top, width, height).value_or(QPoint(0, 0));
    };
    hooks.PlayInSelectedPane = [this](const std::string& hostId, const std::string& channelId) {
        TRTVContext_Map* pane = panes_.SelectedPane();
        // Checked before StopPlay, so a channel already on show does not cost the selected pane
        // its stream.
        if (!pane || panes_.FindByChannel(channelId)) return;
        pane->StopPlay();
        pane->PlayChannel(hostId, channelId, 0);
    };
    hooks.PlayInIdlePane = [this](const std::string& hostId, const std::string& channelId, QPoint at) {
        TRTVContext_Map* pane = panes_.FindIdle();
        if (!pane) return;
        pane->PlayChannel(hostId, channelId, 0);
        pane->Select();
        pane->MoveTo(at.x(), at.y());
    };
    hooks.MovePane = [this](const std::string& channelId, QPoint at) {
        if (TRTVContext_Map* pane = panes_.FindByChannelID(channelId)) pane->MoveTo(at.x(), at.y());
    };
    panes_.PlaceVideoPanes = [this] { images_.PlaceVideoPanes(); };
}

void TMapNavigator::ExpandedLoad() {
    tree_.LoadRemoteTree();
    if (tree_.TreeView) tree_.TreeView->expandAll();
}

void TMapNavigator::Load() {
    ExpandedLoad();
    QTreeWidget* view = tree_.TreeView;
    QTreeWidgetItem* first = view && view->topLevelItemCount() ? view->topLevelItem(0) : nullptr;
    // Only a branch node in first place picks the starting map; otherwise the picture is left as
    // it is.
    if (first && TMyTree::StateIndex(first) == TMyTree::BranchNode) {
        TMapInfo* map = info_.MapInfoList.FindByBranch(TMyTree::NodeID(first));
        if (map && map != images_.CurrentMap) images_.LoadMap(map);
    }
}

void TMapNavigator::Reload() {
    tree_.Clear();
    ExpandedLoad();
    // The map is looked up again by ID, and one that is found is loaded even though it is on show,
    // which rebuilds its icons from the stored list.
    if (!images_.CurrentMap) return;
    // The list may have dropped the current map; show it only while it is there.
    if (TMapInfo* current = info_.MapInfoList.FindByID(images_.CurrentMap->MapID))
        images_.LoadMap(current);
    else
        images_.ClearMap();
}

void TMapNavigator::BranchPress(QTreeWidgetItem* node) {
    doubleClicked_ = false;
    if (!node || TMyTree::StateIndex(node) != TMyTree::BranchNode) return;
    TMapInfo* map = info_.MapInfoList.FindByBranch(TMyTree::NodeID(node));
    if (!map) {
        prompts_.Notify(kNoMapForBranch, 1);
        return;
    }
    // Goes through the editor rather than straight to the picture, so that an edit session's icons
    // are sent before the map changes.
    editor_.ChooseMap(map);
}

void TMapNavigator::ChannelDoubleClick(QTreeWidgetItem* node) {
    doubleClicked_ = true;
    if (!node || TMyTree::StateIndex(node) != TMyTree::ChannelNode) return;
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(TMyTree::NodeID(node));
    if (!channel) return;
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    // The refusals here come before StopPlay, so they leave the selected pane as it was.
    if (!info_.CompetenceList.CanPlay(code, 2, channel->ChannelID)) {
        prompts_.Notify(TMapImageList::kNoPlayRight, 2);
        return;
    }
    if (panes_.FindByChannel(channel->ChannelID)) {
        prompts_.Notify(TMapImageList::kAlreadyPlaying, 2);
        return;
    }
    TRTVContext_Map* pane = panes_.SelectedPane();
    if (!pane) return;
    std::string hostId = channel->RemoteHostID, channelId = channel->ChannelID;
    pane->StopPlay();
    pane->PlayChannel(hostId, channelId, 0);
}

// Shows the map that has the channel's icon, if there is one, and plays the channel in an idle
// pane; no other pane is taken over. Playing goes on without a map. PlayChannel refuses silently,
// so the result is read back from the panes, and it is also true if the channel was playing
// already.
bool TMapNavigator::PlayAlarmChannel(const TRemoteChannel& channel) {
    TMapInfoItem* item = info_.MapInfoItemList.Find(channel.ChannelID, 1);
    TMapInfo* map = item ? info_.MapInfoList.FindByID(item->MapID) : nullptr;
    if (map && map != images_.CurrentMap) images_.LoadMap(map);
    if (!panes_.FindByChannel(channel.ChannelID))
        if (TRTVContext_Map* pane = panes_.FindIdle()) pane->PlayChannel(channel.RemoteHostID, channel.ChannelID, 0);
    return panes_.FindByChannel(channel.ChannelID);
}

void TMapNavigator::RefreshStates(uint32_t now) {
    // The gap must exceed the interval; a gap of exactly kStateInterval still waits. The caller
    // supplies the clock, in the unit of kStateInterval.
    if (now - LastStateRefresh <= kStateInterval) return;
    tree_.RefreshStates();
    LastStateRefresh = now;
}

}  // namespace Client
