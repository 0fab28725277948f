// The organisation tree driven on a tree widget that is never shown: node
// kinds, reloads that keep nodes, labels, sorting, the frequently used
// channels, the group trees and the state pictures.

#include "client/core/tests/CoreTestSupport.h"

#include "client/widgets/Unit_Handler_MyTree.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Client;
using namespace ClientTest;

namespace {

// Each test gets its own TPublicInfo over a temporary home and a TMyTree that writes into the view
// member. The helpers put records straight into the lists of info. A test then calls one of the
// tree's load methods and reads the result back through the Find methods or ChildIds. Nothing
// reaches the widget until a load runs, so records have to be changed before the load or refresh
// that should show them.
class MyTreeTest : public ::testing::Test {
protected:
    // The tree is built from *info, so info has to exist first, and TreeView has to point at the
    // widget before the first load.
    void SetUp() override {
        EnsureApp();
        info = std::make_unique<TPublicInfo>(home.Path());
        tree = std::make_unique<TMyTree>(*info);
        tree->TreeView = &view;
    }

    // The arguments run id, parent, name, while the record takes the name before the parent. The
    // code is "B" plus the id, so branch "1" has "B1", which the label test expects.
    TBranch* Branch(const std::string& id, const std::string& parent, const std::string& name) {
        return info->BranchList.Append(std::make_unique<TBranch>(TBranch{id, name, parent, "B" + id, "", true}));
    }
    // MaintainStatus defaults to 1 here, so a recorder counts as online unless a test sets it to
    // 0.
    TRemoteHost* Host(const std::string& id, const std::string& branch, const std::string& name, int online = 1) {
        auto host = std::make_unique<TRemoteHost>();
        host->RemoteHostID = id;
        host->BranchID = branch;
        host->RemoteHostName = name;
        host->IdentifyCode = "H" + id;
        host->MaintainStatus = online;
        return info->RemoteHostList.Append(std::move(host));
    }
    TRemoteChannel* Channel(const std::string& id, const std::string& host, int index, int playCount = 0) {
        auto channel = std::make_unique<TRemoteChannel>();
        channel->ChannelID = id;
        channel->RemoteHostID = host;
        channel->ChannelIndex = index;
        channel->ChannelName = "通道" + id;
        channel->IdentifyCode = "C" + id;
        channel->PlayCount = playCount;
        // The recorder's name is copied when the channel is added, so Host must run before
        // Channel. Otherwise the name stays unset, and label mode 3 prints it in brackets after
        // the channel's name.
        if (TRemoteHost* owner = info->RemoteHostList.FindByID(host)) channel->RemoteHostName = owner->RemoteHostName;
        return info->RemoteChannelList.Append(std::move(channel));
    }
    // Gives the ids of the direct children in display order, so a comparison checks membership and
    // sorting at once. The node must not be null.
    std::vector<std::string> ChildIds(QTreeWidgetItem* node) {
        std::vector<std::string> ids;
        for (int i = 0; i < node->childCount(); ++i) ids.push_back(TMyTree::NodeID(node->child(i)));
        return ids;
    }
    // Branch "1" is the head and holds "2", "h1" and "h2". The channels of "h1" go in with index 2
    // before index 1, and the recorders go in against their name order, so a load that did not
    // sort would show. Branch "9" names a parent that is not in the list.
    void Organisation() {
        Branch("2", "1", "分部");  // child before its parent
        Branch("1", "-1", "总部");
        Branch("9", "missing", "孤儿");
        Host("h1", "1", "b录像机");
        Host("h2", "1", "A录像机");
        Host("h9", "9", "孤儿录像机");
        Channel("c2", "h1", 2);
        Channel("c1", "h1", 1);
    }

    // Members are destroyed in reverse order: tree, view, info, then home. The directory therefore
    // outlives the info object that was given its path.
    TempHome home;
    std::unique_ptr<TPublicInfo> info;
    // Widgets need the application first, also when a test runs alone.
    bool appReady = (EnsureApp(), true);
    // Stands after appReady because members are initialised in the order they are declared, and a
    // QWidget cannot be built before the QApplication.
    QTreeWidget view;
    std::unique_ptr<TMyTree> tree;
};

}  // namespace

TEST_F(MyTreeTest, ReloadBuildsTheOrganisationWithNodeKinds) {
    Organisation();
    tree->LoadRemoteTree();
    QTreeWidgetItem* head = tree->FindBranchNode("1");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(TMyTree::StateIndex(head), TMyTree::BranchNode);
    // One top item means that the orphan "9" was left out, not lifted to the top.
    EXPECT_EQ(view.topLevelItemCount(), 1);
    // Branch "2" was listed before its parent, so the load cannot depend on parents coming first.
    EXPECT_EQ(tree->FindBranchNode("2")->parent(), head);
    EXPECT_EQ(tree->FindBranchNode("9"), nullptr);
    EXPECT_EQ(tree->FindHostNode("h9"), nullptr);
    QTreeWidgetItem* host = tree->FindHostNode("h1");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(TMyTree::StateIndex(host), TMyTree::HostNode);
    EXPECT_EQ(TMyTree::ImageIndex(host), TMyTree::PicHostOnline);
    // The node leads to the very record in the list, not to a copy, hence the pointer comparison.
    EXPECT_EQ(tree->NodeData(host), info->RemoteHostList.FindByID("h1"));
    QTreeWidgetItem* channel = tree->FindChannelNode("c1");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(TMyTree::StateIndex(channel), TMyTree::ChannelNode);
    EXPECT_EQ(channel->text(0), QString::fromUtf8("通道c1"));
    // Channels by index; recorders by their upper-cased text.
    EXPECT_EQ(ChildIds(host), (std::vector<std::string>{"c1", "c2"}));
    // The sub-branch comes before the recorders, then "A录像机" (h2) before "b录像机" (h1).
    EXPECT_EQ(ChildIds(head), (std::vector<std::string>{"2", "h2", "h1"}));
}

// Loads twice without Clear in between, so the second load has to match the existing nodes with
// the changed lists.
TEST_F(MyTreeTest, ReloadKeepsNodesRenamesAndDropsVanishedOnes) {
    Organisation();
    tree->LoadRemoteTree();
    QTreeWidgetItem* host = tree->FindHostNode("h1");
    QTreeWidgetItem* channel = tree->FindChannelNode("c1");
    info->RemoteHostList.FindByID("h1")->RemoteHostName = "新名字";
    // The qualified name picks the base list's Remove, even if the recorder list has a Remove of
    // its own.
    info->RemoteHostList.TResourceList::Remove(info->RemoteHostList.FindByID("h2"));
    // Index 0 sorts ahead of 1 and 2, so the new node has to go in before the kept ones, giving
    // c3, c1, c2.
    Channel("c3", "h1", 0);
    tree->LoadRemoteTree();
    // Equal pointers prove that the node was reused. A rebuilt node with the same id would not do,
    // as pointers held from before the reload would dangle.
    EXPECT_EQ(tree->FindHostNode("h1"), host);
    EXPECT_EQ(tree->FindChannelNode("c1"), channel);
    EXPECT_EQ(host->text(0), QString::fromUtf8("新名字"));
    EXPECT_EQ(tree->FindHostNode("h2"), nullptr);
    EXPECT_EQ(ChildIds(host), (std::vector<std::string>{"c3", "c1", "c2"}));
    for (QTreeWidgetItem* node : tree->AllNodes()) EXPECT_TRUE(TMyTree::IsSeen(node));
}

TEST_F(MyTreeTest, LockedAndOfflineItemsGetNoNode) {
    Organisation();
    info->RemoteHostList.FindByID("h2")->IsLocked = 1;
    info->RemoteChannelList.FindByID("c2")->IsLocked = 1;
    // Five plays would put c2 among the frequently used channels, and c1 has none. The empty list
    // below therefore comes from the lock alone.
    info->RemoteChannelList.FindByID("c2")->PlayCount = 5;
    tree->LoadRemoteTree();
    EXPECT_EQ(tree->FindHostNode("h2"), nullptr);
    EXPECT_EQ(tree->FindChannelNode("c2"), nullptr);
    tree->LoadOftenUse();
    EXPECT_EQ(view.topLevelItem(0)->childCount(), 0);

    // Starts from an empty tree, so the nodes checked next come from the load with ShowAll off.
    tree->Clear();
    tree->ShowAll = false;
    info->RemoteHostList.FindByID("h1")->MaintainStatus = 0;
    tree->LoadRemoteTree();
    // With ShowAll off an offline recorder is skipped and its channels go with it, while the
    // branch stays although no recorder is left under it.
    EXPECT_EQ(tree->FindHostNode("h1"), nullptr);
    EXPECT_EQ(tree->FindChannelNode("c1"), nullptr);
    EXPECT_NE(tree->FindBranchNode("1"), nullptr);
}

TEST_F(MyTreeTest, LabelModesAndSortModes) {
    Organisation();
    info->RemoteHostList.FindByID("h1")->ChannelCount = 1;
    info->RemoteHostList.FindByID("h2")->ChannelCount = 8;
    tree->LoadRemoteTree();
    // Mode 0 shows the name, 1 the code, 2 the code, a space and the name. Mode 3 differs from 0
    // just for channels, which get the recorder's name in brackets. The unknown mode 7 gives the
    // same labels as 0.
    struct Label {
        int mode;
        const char* branch;
        const char* host;
        const char* channel;
    } labels[] = {
        {0, "总部", "b录像机", "通道c1"},
        {1, "B1", "Hh1", "Cc1"},
        {2, "B1 总部", "Hh1 b录像机", "Cc1 通道c1"},
        {3, "总部", "b录像机", "通道c1(b录像机)"},
        {7, "总部", "b录像机", "通道c1"},
    };
    for (const Label& l : labels) {
        // Relabels the nodes already in the tree; no load runs between the modes.
        tree->SetTextMode(l.mode);
        EXPECT_EQ(tree->FindBranchNode("1")->text(0), QString::fromUtf8(l.branch)) << l.mode;
        EXPECT_EQ(tree->FindHostNode("h1")->text(0), QString::fromUtf8(l.host)) << l.mode;
        EXPECT_EQ(tree->FindChannelNode("c1")->text(0), QString::fromUtf8(l.channel)) << l.mode;
    }
    tree->SetTextMode(0);
    QTreeWidgetItem* head = tree->FindBranchNode("1");
    // Mode 2 puts h1 before h2, the reverse of the order by name, and the sub-branch still leads.
    tree->Sort(2);
    EXPECT_EQ(ChildIds(head), (std::vector<std::string>{"2", "h1", "h2"}));
    // 0 and 6 are refused and leave the mode set before, so SortMode still reads 2.
    tree->Sort(0);
    tree->Sort(6);
    EXPECT_EQ(tree->SortMode, 2);
    // h1 now has 16 channels against 8 for h2, and mode 4 is expected to list h2 first.
    info->RemoteHostList.FindByID("h1")->ChannelCount = 16;
    tree->Sort(4);
    EXPECT_EQ(ChildIds(head), (std::vector<std::string>{"2", "h2", "h1"}));
}

TEST_F(MyTreeTest, FrequentlyUsedChannelsKeepTheMostPlayed) {
    // Branch "1" is not in the list here: the frequently used channels do not need the
    // organisation.
    Host("h1", "1", "录像机");
    // The play count equals the index, except for c3, which was never played. That gives c1, c2
    // and c4 to c11 as the first ten played channels, and c12 as the eleventh.
    for (int i = 1; i <= 12; ++i) Channel("c" + std::to_string(i), "h1", i, i == 3 ? 0 : i);
    Channel("c13", "h1", 13, 1);
    tree->LoadOftenUse();
    QTreeWidgetItem* root = view.topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(TMyTree::StateIndex(root), TMyTree::OftenUseRoot);
    EXPECT_EQ(root->text(0), QString::fromUtf8("常用通道"));
    // Twelve channels have been played, counting c13, but ten is the most the list shows.
    EXPECT_EQ(root->childCount(), 10);
    std::vector<std::string> shown = ChildIds(root);
    // c1 (the least played) made room for c12; c13 plays less than every one shown.
    for (const char* gone : {"c1", "c3", "c13"}) EXPECT_EQ(std::count(shown.begin(), shown.end(), gone), 0) << gone;
    for (const char* kept : {"c2", "c12"}) EXPECT_EQ(std::count(shown.begin(), shown.end(), kept), 1) << kept;
}

TEST_F(MyTreeTest, GroupFavouriteAndSceneTrees) {
    Host("h1", "1", "录像机");
    Channel("c1", "h1", 1);
    Channel("c2", "h1", 2);
    info->PreviewGroupList.Append(std::make_unique<TPreviewGroup>(TPreviewGroup{"G1", "轮巡", "admin", "", 5, true}));
    info->PreviewGroupItemList.Append(std::make_unique<TPreviewGroupItem>(TPreviewGroupItem{"G1", "c2", true}));
    info->FavoriteList.Append(std::make_unique<TFavorite>(TFavorite{"F1", "常看", "admin", "", true}));
    info->FavoriteItemList.Append(std::make_unique<TFavoriteItem>(TFavoriteItem{"F1", "c1", true}));
    info->SceneList.Append(std::make_unique<TScene>(TScene{"S1", "场景", 4, "admin", true}));
    // The last number says what the id refers to: 0 is a channel, 1 a preview group.
    info->SceneItemList.Append(std::make_unique<TSceneItem>(TSceneItem{"S1", 0, "c1", 0, true}));
    info->SceneItemList.Append(std::make_unique<TSceneItem>(TSceneItem{"S1", 1, "G1", 1, true}));
    // Kind 7 is neither, so this item must give no node: the scene below has two children, not
    // three.
    info->SceneItemList.Append(std::make_unique<TSceneItem>(TSceneItem{"S1", 2, "x", 7, true}));

    // Pointers to the load methods let one set of checks run over the three trees. A picture of -1
    // means that the node has none.
    struct Case {
        void (TMyTree::*load)();
        int kind;
        int picture;
        std::vector<int> childKinds;
    } cases[] = {
        {&TMyTree::LoadPreviewGroups, TMyTree::GroupNode, TMyTree::PicGroup, {TMyTree::ChannelNode}},
        {&TMyTree::LoadFavorites, TMyTree::FavoriteNode, -1, {TMyTree::ChannelNode}},
        {&TMyTree::LoadScenes, TMyTree::SceneNode, TMyTree::PicScene, {TMyTree::ChannelNode, TMyTree::GroupNode}},
    };
    for (const Case& c : cases) {
        (tree.get()->*c.load)();
        // The loads follow each other without Clear, so a single top item shows that each load
        // replaced the tree before it.
        ASSERT_EQ(view.topLevelItemCount(), 1);
        QTreeWidgetItem* top = view.topLevelItem(0);
        EXPECT_EQ(TMyTree::StateIndex(top), c.kind);
        EXPECT_EQ(TMyTree::ImageIndex(top), c.picture);
        // Has to be an assertion that stops the test, as the loop below indexes childKinds by the
        // child's position.
        ASSERT_EQ(top->childCount(), int(c.childKinds.size()));
        for (int i = 0; i < top->childCount(); ++i)
            EXPECT_EQ(TMyTree::StateIndex(top->child(i)), c.childKinds[size_t(i)]);
        // The loads switch to mode 3 themselves, because channels of different recorders can meet
        // in one group and need the recorder's name.
        EXPECT_EQ(tree->TextMode, 3);
    }
    tree->LoadPreviewGroups();
    EXPECT_EQ(view.topLevelItem(0)->child(0)->text(0), QString::fromUtf8("通道c2(录像机)"));
    // This item is not put into PreviewGroupItemList, so the second child can only come from the
    // direct call.
    TPreviewGroupItem extra{"G1", "c1", true};
    ASSERT_NE(tree->AddGroupItemNode(&extra), nullptr);
    EXPECT_EQ(view.topLevelItem(0)->childCount(), 2);
}

TEST_F(MyTreeTest, StatePicturesFollowOnlineStateAndPanes) {
    Organisation();
    tree->LoadRemoteTree();
    std::map<std::string, TMyTree::TChannelState> panes;
    // The map is captured by reference, so a changed entry counts at the next RefreshStates. An id
    // without an entry, such as c2, gets a fresh state from operator[].
    tree->ChannelState = [&](const std::string& id) { return panes[id]; };
    info->RemoteChannelList.FindByID("c1")->WorkState = 1;
    // The recorder goes offline after the load, so its node exists and RefreshStates has to change
    // the picture.
    info->RemoteHostList.FindByID("h2")->MaintainStatus = 0;
    // The flags build on each other and the last one set decides: with all three set the PTZ
    // picture wins over recording and playing.
    struct Case {
        TMyTree::TChannelState state;
        int picture;
    } cases[] = {
        {{false, false, false}, TMyTree::PicChannelOnline},
        {{true, false, false}, TMyTree::PicPlaying},
        {{true, true, false}, TMyTree::PicRecording},
        {{true, true, true}, TMyTree::PicPTZ},
    };
    for (const Case& c : cases) {
        panes["c1"] = c.state;
        tree->RefreshStates();
        EXPECT_EQ(TMyTree::ImageIndex(tree->FindChannelNode("c1")), c.picture);
    }
    EXPECT_EQ(TMyTree::ImageIndex(tree->FindChannelNode("c2")), TMyTree::PicChannelOffline);
    EXPECT_EQ(TMyTree::ImageIndex(tree->FindHostNode("h2")), TMyTree::PicHostOffline);
    tree->RemoveOfflineHosts();
    EXPECT_EQ(tree->FindHostNode("h2"), nullptr);
    EXPECT_NE(tree->FindHostNode("h1"), nullptr);
}

TEST_F(MyTreeTest, ParentLoopsEndAndBranchOnlyLoadsUnderARoot) {
    // The two branches name each other as parent, so a walk up the parents would not end by
    // itself. The load has to return and still show the sound head "1".
    Branch("a", "b", "甲");
    Branch("b", "a", "乙");
    Branch("1", "-1", "总部");
    tree->LoadRemoteTreeBare();
    EXPECT_NE(tree->FindBranchNode("1"), nullptr);
    tree->Clear();
    // The view owns this item, so it needs no delete.
    auto* root = new QTreeWidgetItem(&view);
    tree->LoadBranches(root);
    ASSERT_NE(tree->FindBranchNode("1"), nullptr);
    EXPECT_EQ(tree->FindBranchNode("1")->parent(), root);
}

TEST_F(MyTreeTest, AnEmptyParentCountsAsTheTopAndAParentCycleEnds) {
    struct Case {
        const char* what;
        std::vector<std::array<const char*, 2>> branches;  // id, parent
        std::vector<std::string> top;
    } cases[] = {
        {"empty parent", {{"e", ""}, {"f", "e"}}, {"e"}},
        {"top and empty", {{"1", "-1"}, {"e", ""}}, {"1", "e"}},
        {"cycle of two", {{"a", "b"}, {"b", "a"}}, {"b"}},
        {"cycle of three", {{"a", "c"}, {"b", "a"}, {"c", "b"}}, {"b"}},
        {"self parent", {{"s", "s"}}, {"s"}},
    };
    // The cases share one fixture, so the records and nodes of the case before have to go first.
    for (const Case& c : cases) {
        info->BranchList.Clear();
        info->RemoteHostList.Clear();
        tree->Clear();
        for (auto& [id, parent] : c.branches) Branch(id, parent, id);
        // The recorder hangs on the first branch listed. In the longer cycles that branch is not
        // the top one, so finding the recorder shows that the lower part of the cycle was built
        // too.
        Host("h", c.branches[0][0], "录像机");
        tree->LoadRemoteTreeBare();
        std::vector<std::string> top;
        for (int i = 0; i < view.topLevelItemCount(); ++i) top.push_back(TMyTree::NodeID(view.topLevelItem(i)));
        EXPECT_EQ(top, c.top) << c.what;
        // Every branch once, none lost and none doubled.
        int branches = 0;
        // The iterator visits nodes at any depth, and the comparison adds 1 for a branch and 0 for
        // the recorder.
        for (QTreeWidgetItemIterator it(&view); *it; ++it) branches += TMyTree::StateIndex(*it) == TMyTree::BranchNode;
        EXPECT_EQ(branches, int(c.branches.size())) << c.what;
        EXPECT_NE(tree->FindHostNode("h"), nullptr) << c.what;
        // Under a root of the window the same branches sit under that root.
        tree->Clear();
        auto* root = new QTreeWidgetItem(&view);
        tree->LoadBranches(root);
        // The top branches are the same ones as before, now as children of the given root.
        EXPECT_EQ(ChildIds(root), c.top) << c.what;
    }
}
