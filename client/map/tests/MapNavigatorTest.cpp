// Where the map's device tree and the alarms lead, on widgets never shown:
// the top branch's map first, a branch's map on a press (sending an edit
// session's icons first), a channel in the selected pane on a double click,
// an alarm's channel on its map in the first idle pane, and a reload that
// lets go of a map the lists dropped.

#include "client/map/tests/MapTestSupport.h"

#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/map/Unit_Handler_MapEditor.h"
#include "client/map/Unit_Handler_MapImageList.h"
#include "client/map/Unit_Handler_MapNavigator.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

class MapNavigatorTest : public ::testing::Test, public MapPanesFixture {
protected:
    MapNavigatorTest() {
        picture = new QLabel(&area);
        images.Init(&area, picture, nullptr, nullptr);
        tree.TreeView = &view;
        navigator.Load();
    }
    QTreeWidgetItem* Node(int kind, const std::string& id) {
        for (QTreeWidgetItemIterator it(&view); *it; ++it)
            if (TMyTree::StateIndex(*it) == kind && TMyTree::NodeID(*it) == id) return *it;
        return nullptr;
    }

    QLabel* picture = nullptr;
    QTreeWidget view;
    TMyTree tree{*info};
    TMapImageList images{*info};
    TMapPrompts prompts = Prompts();
    TMapEditor editor{*info, images, *panes, prompts};
    TMapNavigator navigator{*info, prompts, tree, images, editor, *panes};
};

TEST_F(MapNavigatorTest, TheTopBranchsMapComesFirst) {
    EXPECT_EQ(images.CurrentMap, floor);
    EXPECT_NE(Node(TMyTree::ChannelNode, "C2"), nullptr);
}

TEST_F(MapNavigatorTest, BranchPressesChooseMaps) {
    navigator.BranchPress(Node(TMyTree::BranchNode, "B2"));
    EXPECT_EQ(images.CurrentMap, room);
    navigator.BranchPress(Node(TMyTree::BranchNode, "B3"));
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), TMapNavigator::kNoMapForBranch);
    EXPECT_EQ(images.CurrentMap, room);
    navigator.BranchPress(Node(TMyTree::HostNode, "H1"));
    navigator.BranchPress(nullptr);
    EXPECT_EQ(images.CurrentMap, room);
    // In edit mode the session's icons go before the other map shows.
    editor.Toggle();
    navigator.BranchPress(Node(TMyTree::BranchNode, "B1"));
    EXPECT_EQ(service.Requests("TMap.RelateDit").size(), 1u);
    EXPECT_EQ(images.CurrentMap, floor);
}

TEST_F(MapNavigatorTest, ChannelDoubleClicksPlayInTheSelectedPane) {
    // Double clicks on branch or recorder nodes play nothing.
    navigator.ChannelDoubleClick(Node(TMyTree::BranchNode, "B2"));
    navigator.ChannelDoubleClick(Node(TMyTree::HostNode, "H1"));
    EXPECT_TRUE(navigator.HoldsDoubleClick(Qt::LeftButton));
    EXPECT_EQ(Count("RTV_Play"), 0);
    panes->Select(3);
    navigator.ChannelDoubleClick(Node(TMyTree::ChannelNode, "C2"));
    EXPECT_EQ(panes->FindByChannelID("C2"), panes->Items(3));
    navigator.ChannelDoubleClick(Node(TMyTree::ChannelNode, "C2"));
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back(), TMapImageList::kAlreadyPlaying);
    EXPECT_EQ(Count("RTV_Play"), 1);
}

TEST_F(MapNavigatorTest, AnAlarmChannelGoesToItsMapInTheFirstIdlePane) {
    editor.ChooseMap(room);
    EXPECT_TRUE(navigator.PlayAlarmChannel(*info->RemoteChannelList.FindByID("C1")));
    EXPECT_EQ(images.CurrentMap, floor);
    EXPECT_EQ(panes->FindByChannelID("C1"), panes->Items(0));
    // Once more: it plays already, nothing more is sent.
    EXPECT_TRUE(navigator.PlayAlarmChannel(*info->RemoteChannelList.FindByID("C1")));
    EXPECT_EQ(Count("RTV_Play"), 1);
    // Every pane busy: the alarm hears that it did not play.
    for (int k = 1; k < panes->Count(); ++k) {
        panes->Items(k)->Play->Playing = true;
        panes->Items(k)->Play->ChannelID = "X" + std::to_string(k);
    }
    EXPECT_FALSE(navigator.PlayAlarmChannel(*info->RemoteChannelList.FindByID("C2")));
    for (int k = 1; k < panes->Count(); ++k) panes->Items(k)->Play->Playing = false;
}

TEST_F(MapNavigatorTest, AReloadLetsGoOfADroppedMap) {
    navigator.Reload();
    EXPECT_EQ(images.CurrentMap, floor);
    EXPECT_NE(Node(TMyTree::BranchNode, "B3"), nullptr);
    info->MapInfoList.RemoveIf([](const TMapInfo& map) { return map.MapID == "M1"; });
    floor = nullptr;
    navigator.Reload();
    EXPECT_EQ(images.CurrentMap, nullptr);
    EXPECT_EQ(images.IconCount(), 0);
}

TEST_F(MapNavigatorTest, TreeStatesRefreshAtMostOnceASecond) {
    navigator.RefreshStates(5000);
    EXPECT_EQ(navigator.LastStateRefresh, 5000u);
    navigator.RefreshStates(5000 + TMapNavigator::kStateInterval);
    EXPECT_EQ(navigator.LastStateRefresh, 5000u);
    navigator.RefreshStates(5001 + TMapNavigator::kStateInterval);
    EXPECT_EQ(navigator.LastStateRefresh, 5001u + TMapNavigator::kStateInterval);
}

}  // namespace
