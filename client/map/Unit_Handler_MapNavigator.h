#pragma once
// Where the map window's device tree, the map's icons and the alarms lead:
// a press on a branch shows that branch's map, a double click on a channel
// plays it in the selected pane, a channel icon plays in a pane next to it
// (floating mode) or in the selected pane, an alarm's channel shows the map
// carrying its icon and plays in the first idle pane. Loads the tree (with the panes'
// playing, recording and pan-tilt states) and reloads it and the map shown
// when the lists change.
//
// GUI thread only.

#include "client/widgets/Unit_Handler_MyTree.h"

#include <Qt>

#include <cstdint>
#include <functional>
#include <string>

class QTreeWidgetItem;

namespace Client {

class TPublicInfo;
class TMapEditor;
class TMapImageList;
class TRTVContextList_Map;
class TRemoteChannel;
struct TMapPrompts;

class TMapNavigator {
public:
    static constexpr const char* kNoMapForBranch = "此分支没有配置地图";
    // The tree's states are refreshed at most this often (ms).
    static constexpr uint32_t kStateInterval = 1000;

    TMapNavigator(TPublicInfo& info, TMapPrompts& prompts, TMyTree& tree, TMapImageList& images, TMapEditor& editor,
                  TRTVContextList_Map& panes);

    // Fills the tree and shows the top branch's map.
    void Load();
    // Fills the tree again and reloads the map shown, or clears it when
    // the list dropped it.
    void Reload();
    // A left press on the tree; it also ends the hold of a double click.
    void BranchPress(QTreeWidgetItem* node);
    void ChannelDoubleClick(QTreeWidgetItem* node);
    // False when no pane was idle for the channel.
    bool PlayAlarmChannel(const TRemoteChannel& channel);
    // The tree's states at the timer's tick now.
    void RefreshStates(uint32_t now);

    // True while the button of a double click is still held: moving then
    // must not start a drag of the node.
    bool HoldsDoubleClick(Qt::MouseButtons buttons) const { return doubleClicked_ && (buttons & Qt::LeftButton); }
    uint32_t LastStateRefresh = 0;
    // What the live panes do with a channel: the tree shows it besides what
    // the map's own panes do. The application links it to the live view.
    std::function<TMyTree::TChannelState(const std::string& channelId)> LiveChannelState;

private:
    bool doubleClicked_ = false;
    // What the map picture asks of the panes.
    void LinkPictureToPanes();
    void ExpandedLoad();

    TPublicInfo& info_;
    TMapPrompts& prompts_;
    TMyTree& tree_;
    TMapImageList& images_;
    TMapEditor& editor_;
    TRTVContextList_Map& panes_;
};

}  // namespace Client
