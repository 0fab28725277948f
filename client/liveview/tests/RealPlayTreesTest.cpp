// The live view's trees without the window: playing nodes in the panes, the
// layouts asked for, the menus' states and actions and the pinyin search.

#include "client/liveview/tests/LiveTrees.h"

#include "client/core/tests/MirrorRows.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/liveview/Unit_Handler_RealPlayTrees.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

class RealPlayTreesTest : public ::testing::Test {
protected:
    RealPlayTreesTest() { TakePopups(); }
    ~RealPlayTreesTest() override { TakePopups(); }

    QTreeWidgetItem* Node(int which, int kind, const std::string& id) { return t.Node(which, kind, id); }
    QAction* Item(int which, const char* name) { return trees.Menu(which)->findChild<QAction*>(name); }
    void AddScene(const std::string& id) {
        auto scene = std::make_unique<TScene>();
        scene->SceneID = id;
        scene->SceneName = "场景" + id;
        f.Info->SceneList.Append(std::move(scene));
    }

    LiveFixture f;
    LiveTrees t{f};
    QWidget& owner = t.owner;
    TRTVContextList& panes = t.panes;
    bool& answer = t.answer;
    TRealPlayTrees& trees = t.trees;
    QTreeWidget* (&views)[TRealPlayTrees::TreeCount] = t.views;
    QComboBox*& search = t.search;
    std::vector<int>& layouts = t.layouts;
};

TEST_F(RealPlayTreesTest, DoubleClickedChannelGoesToTheSelectedPaneOnce) {
    panes.SelectPane(3);
    trees.DoubleClick(Node(TRealPlayTrees::TreeRemote, TMyTree::ChannelNode, "C2"));
    EXPECT_EQ(panes.Items(3)->Play->ChannelID, "C2");
    // The selection wraps round to the first pane of the layout.
    EXPECT_EQ(panes.SelectedIndex, 0);
    trees.DoubleClick(Node(TRealPlayTrees::TreeRemote, TMyTree::ChannelNode, "C2"));
    EXPECT_TRUE(PopupShown("此通道已在播放"));
    EXPECT_FALSE(panes.Items(0)->Play->Playing);
    trees.DoubleClick(nullptr);
    EXPECT_TRUE(layouts.empty());
}

TEST_F(RealPlayTreesTest, HostGrowsTheLayoutToHoldItsChannels) {
    panes.Layout(1);
    panes.Items(0)->PlayChannel("H1", "C1");
    QTreeWidgetItem* host = Node(TRealPlayTrees::TreeRemote, TMyTree::HostNode, "H1");
    ASSERT_NE(host, nullptr);
    trees.DoubleClick(host);
    ASSERT_EQ(layouts, std::vector<int>{4});
    // A host whose channels all play already asks for nothing more.
    trees.DoubleClick(host);
    EXPECT_EQ(layouts.size(), 1u);
}

TEST_F(RealPlayTreesTest, LayoutOnlyGrowsToTheNextThatFits) {
    struct Case {
        int shown, needed, chosen;
    } cases[] = {{1, 2, 4}, {4, 5, 6}, {6, 7, 8}, {9, 10, 13}, {13, 14, 16}, {16, 17, 0}, {9, 3, 0}};
    for (const Case& c : cases) {
        panes.Layout(c.shown);
        layouts.clear();
        trees.ChooseLayoutFor(c.needed);
        EXPECT_EQ(layouts, c.chosen ? std::vector<int>{c.chosen} : std::vector<int>{}) << c.shown << "/" << c.needed;
    }
}

TEST_F(RealPlayTreesTest, SceneMenuShowsItsItemsOnASceneAndDeletesOnlyWhenConfirmed) {
    AddScene("S1");
    trees.Rebuild();
    QTreeWidgetItem* scene = Node(TRealPlayTrees::TreeScene, TMyTree::SceneNode, "S1");
    ASSERT_NE(scene, nullptr);
    trees.PrepareMenu(TRealPlayTrees::TreeScene, nullptr);
    EXPECT_FALSE(Item(TRealPlayTrees::TreeScene, "Menu_Scene_Del")->isVisible());
    trees.PrepareMenu(TRealPlayTrees::TreeScene, scene);
    EXPECT_TRUE(Item(TRealPlayTrees::TreeScene, "Menu_Scene_Del")->isVisible());
    views[TRealPlayTrees::TreeScene]->setCurrentItem(scene);
    answer = false;
    Item(TRealPlayTrees::TreeScene, "Menu_Scene_Del")->trigger();
    EXPECT_NE(f.Info->SceneList.FindByID("S1"), nullptr);
    EXPECT_EQ(views[TRealPlayTrees::TreeScene]->topLevelItemCount(), 1);
}

TEST_F(RealPlayTreesTest, SearchFollowsTheCurrentTreeAndIgnoresItsOwnEntries) {
    EXPECT_EQ(trees.Search("td"), 4);
    trees.SetCurrent(TRealPlayTrees::TreeScene);
    EXPECT_EQ(trees.Search("td"), 0);
    trees.SetCurrent(TRealPlayTrees::TreeRemote);
    trees.SearchTextChanged("td3");
    ASSERT_EQ(search->count(), 1);
    // Choosing an entry puts its text into the box; that must not search anew.
    trees.SearchTextChanged(search->itemText(0));
    EXPECT_EQ(search->count(), 1);
    trees.ChooseSearchItem(0);
    EXPECT_EQ(TMyTree::NodeID(views[TRealPlayTrees::TreeRemote]->currentItem()), "C3");
    trees.ChooseSearchItem(5);
    EXPECT_EQ(TMyTree::NodeID(views[TRealPlayTrees::TreeRemote]->currentItem()), "C3");
}

TEST_F(RealPlayTreesTest, TheArrowsInTheSearchBoxOpenTheMatchesWithoutPicking) {
    t.owner.show();
    ASSERT_EQ(trees.Search("td"), 4);
    QAbstractItemView* list = search->completer()->popup();
    list->hide();
    // Down highlights the first match, Up the last; the tree keeps its node.
    for (auto [key, row] : {std::pair{Qt::Key_Down, 0}, std::pair{Qt::Key_Up, 3}}) {
        list->hide();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(search, &press);
        EXPECT_TRUE(list->isVisible()) << key;
        EXPECT_EQ(list->currentIndex().row(), row) << key;
        EXPECT_EQ(views[TRealPlayTrees::TreeRemote]->currentItem(), nullptr) << key;
    }
    list->hide();
}

TEST_F(RealPlayTreesTest, TickMarksTheEmptyTreesWithAHint) {
    trees.Tick(5000);
    for (int which : {TRealPlayTrees::TreeSelfDefine, TRealPlayTrees::TreePreview, TRealPlayTrees::TreeScene})
        EXPECT_FALSE(views[which]->viewport()->property("hint").toString().isEmpty()) << which;
    AddScene("S1");
    trees.Tick(5500);
    EXPECT_TRUE(views[TRealPlayTrees::TreeScene]->viewport()->property("hint").toString().isEmpty());
}

}  // namespace
