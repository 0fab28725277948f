// The live view's trees without the window: playing nodes in the panes, the
// layouts asked for, the menus' states and actions, presses, drags and hints
// on the trees' viewports and the pinyin search.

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
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Drives the trees by direct calls and by synthetic Qt events, then reads the outcome from the
// panes, the message popups, the menus and the painted viewports. LiveTrees builds the trees on
// the model held by LiveFixture, and the references in the fixture alias its members, so a test
// and the trees work on the same state. A test usually changes model rows or the pane selection,
// acts on a node, and compares. Layout wishes of the trees arrive as numbers in layouts. Scene
// rows added to the model need a Rebuild before a test can look up their nodes.
class RealPlayTreesTest : public ::testing::Test {
protected:
    // Popups are taken at both ends of a test, so that a message left over from one test cannot
    // satisfy PopupShown in another.
    RealPlayTreesTest() { TakePopups(); }
    ~RealPlayTreesTest() override { TakePopups(); }

    QTreeWidgetItem* Node(int which, int kind, const std::string& id) { return t.Node(which, kind, id); }
    // Looks the action up by object name and gives null for an unknown name. The tree must have a
    // menu, because the result of Menu is dereferenced unchecked.
    QAction* Item(int which, const char* name) { return trees.Menu(which)->findChild<QAction*>(name); }
    // Adds the row to the model only; the list takes ownership. The ID goes into the name too, so
    // S1 is called 场景S1.
    void AddScene(const std::string& id) {
        auto scene = std::make_unique<TScene>();
        scene->SceneID = id;
        scene->SceneName = "场景" + id;
        f.Info->SceneList.Append(std::move(scene));
    }

    // Sends a mouse event of type at node's middle (the viewport's corner for
    // nil) to tree which's viewport.
    void Mouse(int which, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QTreeWidgetItem* node) {
        // An item view receives its mouse input through the viewport, and visualItemRect is in
        // viewport coordinates, so receiver and position belong together.
        QWidget* viewport = views[which]->viewport();
        QPointF at = node ? QPointF(views[which]->visualItemRect(node).center()) : QPointF(2, 150);
        QMouseEvent mouse(type, at, viewport->mapToGlobal(at), button, held, Qt::NoModifier);
        // sendEvent delivers synchronously, so the effects can be checked as soon as Mouse
        // returns.
        QApplication::sendEvent(viewport, &mouse);
    }
    // Pixels of colour in tree which, painted black with red nodes.
    int Pixels(int which, const QColor& colour) {
        // Black ground and red nodes leave white to the hint, so the three can be told apart. Only
        // exact matches count and blended glyph edges do not, which is why the tests compare the
        // result with zero and not with a fixed number.
        views[which]->setStyleSheet("QTreeWidget{background-color:black; color:red;}");
        QImage shot = views[which]->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) count += shot.pixelColor(x, y) == colour;
        return count;
    }

    // The order of the fields matters: t is built from f, and the references below bind to members
    // of t, so f must come first and is destroyed last.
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
    // Pane 0 is selected now while C2 plays in pane 3. The refusal must look at the other panes
    // too, and it leaves pane 0 idle.
    trees.DoubleClick(Node(TRealPlayTrees::TreeRemote, TMyTree::ChannelNode, "C2"));
    EXPECT_TRUE(PopupShown("此通道已在播放"));
    EXPECT_FALSE(panes.Items(0)->Play->Playing);
    // A null node stands for a double-click beside the nodes and must be ignored. Playing single
    // channels has asked for no layout either.
    trees.DoubleClick(nullptr);
    EXPECT_TRUE(layouts.empty());
}

TEST_F(RealPlayTreesTest, HostGrowsTheLayoutToHoldItsChannels) {
    panes.Layout(1);
    panes.Items(0)->PlayChannel("H1", "C1");
    QTreeWidgetItem* host = Node(TRealPlayTrees::TreeRemote, TMyTree::HostNode, "H1");
    ASSERT_NE(host, nullptr);
    trees.DoubleClick(host);
    // H1 has four channels and C1 already fills the only pane, so four panes are needed and the
    // wish is for 4.
    ASSERT_EQ(layouts, std::vector<int>{4});
    // A host whose channels all play already asks for nothing more.
    trees.DoubleClick(host);
    EXPECT_EQ(layouts.size(), 1u);
}

TEST_F(RealPlayTreesTest, LayoutOnlyGrowsToTheNextThatFits) {
    // shown is the layout in use, needed the panes wanted, and chosen the layout asked for, with 0
    // for no wish at all. From 6 shown and 7 needed the next that fits is 8. With 9 shown and 3
    // needed nothing is asked, as the layout never shrinks, and beyond 16 there is no larger one
    // to ask for.
    struct Case {
        int shown, needed, chosen;
    } cases[] = {{1, 2, 4}, {4, 5, 6}, {6, 7, 8}, {9, 10, 13}, {13, 14, 16}, {16, 17, 0}, {9, 3, 0}};
    for (const Case& c : cases) {
        panes.Layout(c.shown);
        // Drops the wish of the case before, so the comparison sees this case alone.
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
    // Null means that the menu opens beside the nodes, where there is no scene to delete. An
    // action's isVisible tells its own flag, so the menu need not be open.
    trees.PrepareMenu(TRealPlayTrees::TreeScene, nullptr);
    EXPECT_FALSE(Item(TRealPlayTrees::TreeScene, "Menu_Scene_Del")->isVisible());
    trees.PrepareMenu(TRealPlayTrees::TreeScene, scene);
    EXPECT_TRUE(Item(TRealPlayTrees::TreeScene, "Menu_Scene_Del")->isVisible());
    // The scene is made the current node before the action is triggered, and answer = false then
    // declines the question. Both the row and its node must survive.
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
    // One match remains for td3, the channel C3. ChooseSearchItem takes an index into these
    // matches, so 0 makes C3 current, while 5 is out of range and must leave the current node as
    // it is.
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
    // Four matches occupy rows 0 to 3, which is why Up is expected to land on row 3.
    ASSERT_EQ(trees.Search("td"), 4);
    QAbstractItemView* list = search->completer()->popup();
    list->hide();
    // Down highlights the first match, Up the last; the tree keeps its node.
    for (auto [key, row] : {std::pair{Qt::Key_Down, 0}, std::pair{Qt::Key_Up, 3}}) {
        // Hidden again for each key, so that a visible list proves that this key opened it.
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
    // Tick gets the time as an argument, so the test moves from 5000 to 5500 without waiting.
    trees.Tick(5000);
    for (int which : {TRealPlayTrees::TreeSelfDefine, TRealPlayTrees::TreePreview, TRealPlayTrees::TreeScene})
        EXPECT_FALSE(views[which]->viewport()->property("hint").toString().isEmpty()) << which;
    AddScene("S1");
    // No Rebuild comes before this: the tick alone must notice the new scene and clear the hint.
    trees.Tick(5500);
    EXPECT_TRUE(views[TRealPlayTrees::TreeScene]->viewport()->property("hint").toString().isEmpty());
}

TEST_F(RealPlayTreesTest, HintIsPaintedOverTheEmptyTreeOnly) {
    const int scene = TRealPlayTrees::TreeScene;
    views[scene]->resize(200, 200);
    EXPECT_EQ(Pixels(scene, Qt::white), 0);
    trees.Tick(5000);
    EXPECT_GT(Pixels(scene, Qt::white), 0);
    // The tree still paints beneath the hint.
    new QTreeWidgetItem(views[scene], QStringList{"WWWW"});
    // The node was put straight into the widget. Its red text shows that painting the hint does
    // not replace the tree's own painting.
    EXPECT_GT(Pixels(scene, Qt::red), 0);
    AddScene("S1");
    trees.Tick(5500);
    EXPECT_EQ(Pixels(scene, Qt::white), 0);
}

TEST_F(RealPlayTreesTest, PressSelectsTheNodeAndTheRightButtonOpensTheTreesMenu) {
    AddScene("S1");
    trees.Rebuild();
    t.owner.show();
    // A kind of -1 means a press beside the nodes, which must leave no current node; otherwise the
    // press goes to the tree's first top-level node, whose kind is checked first.
    struct Case {
        int which;
        int kind;
        const char* id;
        Qt::MouseButton button;
        bool menu;
    } cases[] = {
        {TRealPlayTrees::TreeScene, TMyTree::SceneNode, "S1", Qt::LeftButton, false},
        {TRealPlayTrees::TreeScene, TMyTree::SceneNode, "S1", Qt::RightButton, true},
        {TRealPlayTrees::TreeRemote, TMyTree::BranchNode, "", Qt::RightButton, true},
        {TRealPlayTrees::TreeScene, -1, "", Qt::RightButton, true},
        // The frequently used tree has no menu.
        {TRealPlayTrees::TreeOftenUse, -1, "", Qt::RightButton, false},
    };
    for (const Case& c : cases) {
        // The size keeps Mouse's point for nil, (2, 150), inside the viewport and below the single
        // top node.
        views[c.which]->resize(200, 200);
        // Cleared so that a current node after the press can only come from the press.
        views[c.which]->setCurrentItem(nullptr);
        QTreeWidgetItem* node = c.kind < 0 ? nullptr : views[c.which]->topLevelItem(0);
        ASSERT_TRUE(!node || TMyTree::StateIndex(node) == c.kind) << c.which;
        Mouse(c.which, QEvent::MouseButtonPress, c.button, c.button, node);
        EXPECT_EQ(views[c.which]->currentItem(), node) << c.which << "/" << c.button;
        QMenu* menu = trees.Menu(c.which);
        EXPECT_EQ(menu && menu->isVisible(), c.menu) << c.which << "/" << c.button;
        // Closed again, so that the next case does not find a menu still open from this one.
        if (menu) menu->hide();
    }
    // The menu was prepared for the node pressed on.
    Mouse(TRealPlayTrees::TreeScene, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton,
          views[TRealPlayTrees::TreeScene]->topLevelItem(0));
    // The last case on this tree pressed beside the nodes, which hides the item. It is visible
    // again only if the new press prepared the menu afresh.
    EXPECT_TRUE(Item(TRealPlayTrees::TreeScene, "Menu_Scene_Del")->isVisible());
    trees.Menu(TRealPlayTrees::TreeScene)->hide();
}

TEST_F(RealPlayTreesTest, ButtonHeldAfterADoubleClickDoesNotDragTheNode) {
    QTreeWidget* view = views[TRealPlayTrees::TreeRemote];
    view->resize(200, 300);
    // A node under a collapsed parent has an empty visualItemRect, so the channels must be
    // expanded before Mouse can aim at them.
    view->expandAll();
    // Qt emits itemEntered only with mouse tracking on.
    view->setMouseTracking(true);
    t.owner.show();
    QTreeWidgetItem* c1 = Node(TRealPlayTrees::TreeRemote, TMyTree::ChannelNode, "C1");
    QTreeWidgetItem* c2 = Node(TRealPlayTrees::TreeRemote, TMyTree::ChannelNode, "C2");
    ASSERT_TRUE(c1 && c2);
    // A move the view sees reaches a new node.
    std::vector<std::string> reached;
    QObject::connect(view, &QTreeWidget::itemEntered, view,
                     [&](QTreeWidgetItem* node) { reached.push_back(TMyTree::NodeID(node)); });
    trees.DoubleClick(c1);
    // The left button still counts as held from the double-click, so this move must not reach the
    // view. The next one has no button down and gets through.
    Mouse(TRealPlayTrees::TreeRemote, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, c2);
    EXPECT_TRUE(reached.empty());
    Mouse(TRealPlayTrees::TreeRemote, QEvent::MouseMove, Qt::NoButton, Qt::NoButton, c2);
    EXPECT_EQ(reached, std::vector<std::string>{"C2"});
    // A new press on a channel ends the hold.
    Mouse(TRealPlayTrees::TreeRemote, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, c1);
    // The view reports a node only when the mouse comes from elsewhere. C2 was the last one
    // entered, so the mouse leaves for an empty spot first, and the second C2 can be seen.
    Mouse(TRealPlayTrees::TreeRemote, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, nullptr);
    Mouse(TRealPlayTrees::TreeRemote, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, c2);
    EXPECT_EQ(reached, (std::vector<std::string>{"C2", "C2"}));
    Mouse(TRealPlayTrees::TreeRemote, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, c2);
}

}  // namespace
