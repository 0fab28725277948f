/*
 * Runs the live view's five trees: often used, devices, custom groups, preview groups and scenes.
 * Attach ties each view to a TMyTree and filters its viewport, so mouse and paint events come here
 * first; a right press prepares and opens a menu, while a double click starts playing in the
 * panes. Tours are held in tours_, which SyncTours rebuilds from the preview-group lists, so code
 * that looks up a tour synchronizes first. Tick refreshes states, tours and hints periodically.
 * The search box lists matching nodes of the current tree and leads back to them. Views and menus
 * have to be attached and built before events arrive.
 */
#include "client/liveview/Unit_Handler_RealPlayTrees.h"

#include "client/core/Unit_Handler_LogPool.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/liveview/Unit_Handler_Pinyin.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <set>

namespace Client {

namespace {

// The object name is the key by which PrepareMenu and PrepareDeviceMenu find the item again.
QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(name);
    return item;
}

// A checkable group of items: checking one unchecks the others.
void CheckOne(const std::vector<QAction*>& items, QAction* chosen) {
    // A click on the item already checked unchecks it first, and this loop checks it again.
    // setChecked does not emit triggered, so the handlers connected to that signal are not run a
    // second time.
    for (QAction* item : items) item->setChecked(item == chosen);
}

// The log pool is optional; without one the text is dropped.
void Log(TPublicInfo& info, const std::string& text) {
    if (info.LogPool) info.LogPool->Add("", "", 0, text);
}

}  // namespace

TRealPlayTrees::TRealPlayTrees(TPublicInfo& info, TRTVContextList& panes, TRTVTour& tours, TRealPlayDialogs& dialogs,
                               const Question& ask)
    : info_(info), panes_(panes), tours_(tours), dialogs_(dialogs), ask_(ask) {}

TRealPlayTrees::~TRealPlayTrees() = default;

// Rebuild and Tick walk all slots without testing for null, so each tree has to be attached before
// either runs.
void TRealPlayTrees::Attach(int which, QTreeWidget* view) {
    trees_[which] = std::make_unique<TMyTree>(info_);
    trees_[which]->TreeView = view;
    // The filter sits on the viewport because a tree view receives its mouse and paint events
    // there, not on the widget itself.
    view->viewport()->installEventFilter(this);
    // Lets the tree ask the panes for a channel's state without knowing them.
    trees_[which]->ChannelState = [this](const std::string& channelId) { return panes_.ChannelState(channelId); };
}

void TRealPlayTrees::Load() {
    // Set before Fill so that the device tree is loaded with the stored choice. Rebuild calls Fill
    // alone for that reason.
    trees_[TreeRemote]->ShowAll = info_.IniFile.RealPlay_IsShowAll;
    Fill();
}

void TRealPlayTrees::Fill() {
    trees_[TreeOftenUse]->LoadOftenUse();
    trees_[TreeRemote]->LoadRemoteTree();
    trees_[TreeSelfDefine]->LoadFavorites();
    trees_[TreeScene]->LoadScenes();
    trees_[TreePreview]->LoadPreviewGroups();
}

void TRealPlayTrees::Rebuild() {
    for (auto& tree : trees_) tree->Clear();
    // The device tree keeps the showing the operator chose from its menu.
    Fill();
    // Loading creates new nodes, so the expansion is applied again after Fill.
    ExpandFirstNodes();
    SyncTours();
    // A channel's pan-tilt head may have changed with the lists.
    info_.RemoteChannelList.ForEach(
        [&](TRemoteChannel& channel) { panes_.SetChannelHasPTZ(channel.ChannelID, channel.IsHaveCradleHead); });
}

// The first root of the often-used tree opens down to its last level, while the device tree opens
// only its first root, which keeps a long device list short.
void TRealPlayTrees::ExpandFirstNodes() {
    if (QTreeWidgetItem* first = trees_[TreeOftenUse]->TreeView->topLevelItem(0)) {
        first->setExpanded(true);
        // Held in a std::function because a lambda has no name of its own to call itself by.
        std::function<void(QTreeWidgetItem*)> all = [&](QTreeWidgetItem* node) {
            node->setExpanded(true);
            for (int i = 0; i < node->childCount(); ++i) all(node->child(i));
        };
        all(first);
    }
    if (QTreeWidgetItem* first = trees_[TreeRemote]->TreeView->topLevelItem(0)) first->setExpanded(true);
}

void TRealPlayTrees::ReloadOftenUse() {
    trees_[TreeOftenUse]->LoadOftenUse();
    // The new nodes get their states at once instead of waiting for the next refresh in Tick.
    trees_[TreeOftenUse]->RefreshStates();
}

void TRealPlayTrees::ShowChannel(const std::string& channelId) {
    std::vector<QTreeWidgetItem*> nodes = trees_[TreeRemote]->AllNodes();
    // Goes from the last node to the first, so if a channel had several nodes the last would be
    // chosen.
    for (auto at = nodes.rbegin(); at != nodes.rend(); ++at) {
        if (TMyTree::StateIndex(*at) != TMyTree::ChannelNode) continue;
        std::string id = TMyTree::NodeID(*at);
        if (id.empty()) return;
        if (id != channelId) continue;
        if ((*at)->parent()) (*at)->parent()->setExpanded(true);
        trees_[TreeRemote]->TreeView->setCurrentItem(*at);
        return;
    }
}

void TRealPlayTrees::Tick(uint32_t now) {
    // States are refreshed at most about once a second: a difference of 1000 still waits and 1001
    // refreshes. Tours and hints below are brought up to date at each call.
    if (now - lastRefresh_ > 1000u) {
        for (auto& tree : trees_) tree->RefreshStates();
        lastRefresh_ = now;
    }
    SyncTours();
    PaintHints();
}

// Nothing is drawn here. The text is left in the viewport's "hint" property, and PaintHint draws
// it when the next paint event arrives.
void TRealPlayTrees::PaintHints() {
    // An empty group or scene tree tells how to fill it.
    struct Hint {
        int tree;
        // Taken from the data list, not from the nodes in the view.
        bool empty;
        const char* text;
    } hints[] = {
        {TreeSelfDefine, info_.FavoriteList.Count() == 0, "右键可新建一个自定义组"},
        {TreePreview, info_.PreviewGroupList.Count() == 0, "右键可新建一个轮循组"},
        {TreeScene, info_.SceneList.Count() == 0, "请在\"常规\"或\"轮循\"状态下保存场景"},
    };
    for (const Hint& hint : hints) {
        QTreeWidget* view = trees_[hint.tree]->TreeView;
        QString text = hint.empty ? QString::fromUtf8(hint.text) : QString();
        // Skipping an unchanged text avoids a repaint at each tick. A property that was never set
        // reads as an empty string, so a tree with content is left alone from the start.
        if (view->viewport()->property("hint").toString() == text) continue;
        view->viewport()->setProperty("hint", text);
        view->viewport()->update();
    }
}

// True from a double click for as long as the left button stays down. Qt reports the second press
// as a double click event, not as a press, so Press does not clear the flag in between; the next
// left press on a channel does.
bool TRealPlayTrees::HoldsDoubleClick(QMouseEvent* mouse) const {
    return doubleClicked_ && (mouse->buttons() & Qt::LeftButton);
}

// Enlarges the layout to hold k panes and does not shrink it. With LayoutMode 4, k = 3 changes
// nothing, k = 5 takes the first entry of kLayouts that is at least 5, and k = 17 leaves the
// layout as it is. The first fit is the smallest only while kLayouts is in ascending order.
void TRealPlayTrees::ChooseLayoutFor(int k) {
    if (k <= panes_.LayoutMode || k > 16) return;
    for (int layout : TRTVContextList::kLayouts)
        if (k <= layout) {
            SetLayout(layout);
            return;
        }
}

bool TRealPlayTrees::CanChannel(int right, const std::string& channelId) {
    // Without a logged-in user the check runs with an empty code.
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    return info_.CompetenceList.Can(right, code, 2, channelId);
}

// Called from the event filter before the tree handles the press itself. The left button selects;
// the right button selects, prepares the menu for that node and opens it. The often-used tree has
// no menu, so its right press ends early.
void TRealPlayTrees::Press(int which, QMouseEvent* mouse) {
    QTreeWidget* view = trees_[which]->TreeView;
    QTreeWidgetItem* node = view->itemAt(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton) {
        if (node) view->setCurrentItem(node);
        if (TMyTree::StateIndex(node) == TMyTree::ChannelNode && doubleClicked_) doubleClicked_ = false;
        return;
    }
    if (mouse->button() != Qt::RightButton || which == TreeOftenUse) return;
    if (node) view->setCurrentItem(node);
    // On empty ground node is null and the current item stays, but the menu is still prepared for
    // no node, which hides or disables the items that need one.
    PrepareMenu(which, node);
    // popup returns at once, so the chosen action runs later and reads the tree's current item,
    // which was set above.
    menus_[which]->popup(view->viewport()->mapToGlobal(mouse->position().toPoint()));
}

void TRealPlayTrees::DoubleClick(QTreeWidgetItem* node) {
    if (!node) return;
    // Set before the kind of node is known, so a drag is held back even when nothing can be
    // played.
    doubleClicked_ = true;
    QTreeWidget* view = node->treeWidget();
    TMyTree* tree = nullptr;
    for (auto& t : trees_)
        if (t->TreeView == view) tree = t.get();
    if (!tree) return;
    std::string id = TMyTree::NodeID(node);
    switch (TMyTree::StateIndex(node)) {
        case TMyTree::ChannelNode: {
            TRemoteChannel* channel = info_.RemoteChannelList.FindByID(id);
            if (!channel) return;
            if (!CanChannel(TCompetenceList::Play, id)) {
                Lib::ShowMsnMessage("此通道无播放权限", 2);
                return;
            }
            // A channel that a pane already shows is not opened a second time.
            if (panes_.FindByChannel(id)) {
                Lib::ShowMsnMessage("此通道已在播放", 2);
                return;
            }
            TRTVContext* pane = panes_.SelectedPane();
            if (!pane) return;
            // Copied before StopPlay, so channel is not read again after the panes have changed.
            std::string hostId = channel->RemoteHostID;
            pane->StopPlay();
            pane->PlayChannel(hostId, id);
            // Moves the selection on, so several double clicks fill one pane after another, and
            // wraps at the end of the layout: with 4 panes, index 3 gives (3 + 1) % 4 = 0. The
            // lower bound of 1 prevents a division by zero.
            int count = std::max(1, panes_.LayoutMode);
            panes_.SelectPane((panes_.SelectedIndex + 1) % count);
            break;
        }
        case TMyTree::HostNode:
            PlayHost(info_.RemoteHostList.FindByID(id));
            break;
        case TMyTree::FavoriteNode:
            PlayFavorite(info_.FavoriteList.FindByID(id));
            break;
        case TMyTree::SceneNode:
            if (TScene* scene = info_.SceneList.FindByID(id)) {
                std::string name = scene->SceneName;
                PlayScene(scene);
                Log(info_, "播放场景 （场景）" + name);
            }
            break;
        default:
            break;
    }
}

// Makes room for the host's missing channels beside what other hosts already play, then lets
// PlayGroup place them.
void TRealPlayTrees::PlayHost(TRemoteHost* host) {
    if (!host) return;
    int busy = 0, own = 0;
    for (int i = 0; i < panes_.Count(); ++i) {
        TRTVPlay& play = *panes_.Items(i)->Play;
        if (!play.Playing) continue;
        ++busy;
        if (play.HostID == host->RemoteHostID) ++own;
    }
    if (own == host->ChannelCount) return;
    // The host's own playing panes are in busy as well, so they are subtracted once. With 8
    // channels, 3 of them playing, and 2 panes of other hosts, busy is 5, own is 3 and 8 + 5 - 3 =
    // 10 panes are needed.
    ChooseLayoutFor(host->ChannelCount + busy - own);
    panes_.PlayGroup(host);
}

// Collects the group's channels, enlarges the layout if needed and puts the channels not yet shown
// into free panes from the first onward.
void TRealPlayTrees::PlayFavorite(TFavorite* favorite) {
    if (!favorite) return;
    std::vector<std::string> channels;
    info_.FavoriteItemList.ForEach([&](TFavoriteItem& item) {
        if (item.PreviewGroupID == favorite->PreviewGroupID) channels.push_back(item.ChannelID);
    });
    int busy = 0;
    for (int i = 0; i < panes_.Count(); ++i)
        if (panes_.Items(i)->Play->Playing && !panes_.Items(i)->Play->InTour) ++busy;
    // Each channel not yet shown needs one more pane: with 3 busy panes and a group of 5 channels,
    // 2 of them already shown, k becomes 3 + 3 = 6.
    int k = busy;
    for (const std::string& id : channels)
        if (!panes_.FindByChannel(id)) ++k;
    ChooseLayoutFor(k);
    int cursor = 0;
    for (const std::string& id : channels) {
        TRemoteChannel* channel = info_.RemoteChannelList.FindByID(id);
        // A channel already shown, or gone from the channel list, uses up no pane.
        if (panes_.FindByChannel(id) || !channel) continue;
        // The cursor only moves forward, since the panes behind it are occupied. Panes in a tour
        // are passed over even while they play nothing.
        while (cursor < panes_.Count() && (panes_.Items(cursor)->Play->Playing || panes_.Items(cursor)->Play->InTour))
            ++cursor;
        // With no free pane left, the remaining channels of the group are not started.
        if (cursor >= panes_.Count()) return;
        panes_.Items(cursor)->PlayChannel(channel->RemoteHostID, id);
        ++cursor;
    }
}

// Replaces what the panes show: everything is stopped, the stored layout is set, then each stored
// item goes back to its own pane.
void TRealPlayTrees::PlayScene(TScene* scene) {
    if (!scene) return;
    std::string sceneId = scene->SceneID;
    int mode = scene->WindowsMode;
    panes_.StopAll();
    // A stored mode that is not among kLayouts is ignored, and the present layout stays.
    if (std::find(std::begin(TRTVContextList::kLayouts), std::end(TRTVContextList::kLayouts), mode) !=
        std::end(TRTVContextList::kLayouts))
        SetLayout(mode);
    // The items are copied out first, so playing starts after the walk over the list has ended.
    std::vector<TSceneItem> items;
    info_.SceneItemList.ForEach([&](TSceneItem& item) {
        if (item.SceneID == sceneId) items.push_back(item);
    });
    for (const TSceneItem& item : items) {
        TRTVContext* pane = panes_.Items(item.WindowsIndex);
        // A stored index that yields no pane is skipped, and the rest of the scene still plays.
        if (!pane) continue;
        // ObjectKind decides what ObjectID refers to: 0 is a channel, 1 a preview group. Items of
        // another kind are passed over.
        if (item.ObjectKind == 0) {
            if (TRemoteChannel* channel = info_.RemoteChannelList.FindByID(item.ObjectID))
                pane->PlayChannel(channel->RemoteHostID, channel->ChannelID);
        } else if (item.ObjectKind == 1) {
            SyncTours();
            // The preview group may have been deleted since the scene was saved.
            if (!tours_.Find(item.ObjectID)) continue;
            // Several panes can share one tour. The first item of a group starts it, and later
            // items with the same group only join, so the running tour is not started again.
            if (!tours_.Find(item.ObjectID)->Touring) tours_.Start(item.ObjectID, TRTVPlay::TickCount());
            pane->Play->StartTour(item.ObjectID);
        }
    }
}

// Builds a new set of groups from the two preview lists and hands it to tours_. Call it before
// tours_.Find, and look a group up again afterwards instead of keeping an older pointer, as the
// set is replaced.
void TRealPlayTrees::SyncTours() {
    // The groups follow the preview-group list; a group's run state stays
    // while the group exists.
    std::vector<TTourGroup> groups;
    info_.PreviewGroupList.ForEach([&](TPreviewGroup& group) {
        TTourGroup tour;
        // Copying the old entry carries over its run state; the fields below are then overwritten
        // from the list.
        if (TTourGroup* old = tours_.Find(group.PreviewGroupID)) tour = *old;
        tour.PreviewGroupID = group.PreviewGroupID;
        tour.Intervals = group.Intervals;
        // The copied entry still holds its channels. Without the clearing, a group of 3 would have
        // 6 entries after the next call.
        tour.ChannelIDs.clear();
        groups.push_back(tour);
    });
    info_.PreviewGroupItemList.ForEach([&](TPreviewGroupItem& item) {
        for (TTourGroup& tour : groups)
            if (tour.PreviewGroupID == item.PreviewGroupID) tour.ChannelIDs.push_back(item.ChannelID);
    });
    tours_.SetGroups(std::move(groups));
}

// Starts the group first and only then attaches the panes, so a refused start leaves them
// untouched. The indexes come from the dialog, and those without a pane are skipped.
void TRealPlayTrees::StartTour(const std::string& groupId, const std::vector<int>& panes, bool log) {
    SyncTours();
    if (!tours_.Start(groupId, TRTVPlay::TickCount())) return;
    for (int index : panes)
        if (TRTVContext* pane = panes_.Items(index)) pane->Play->StartTour(groupId);
    if (!log) return;
    if (TPreviewGroup* group = info_.PreviewGroupList.FindByID(groupId))
        Log(info_, "开始轮巡 （轮巡组）" + group->PreviewGroupName);
}

// Releases the panes from the tour before the group itself is stopped. The loop covers all panes,
// including those outside the current layout.
void TRealPlayTrees::StopTour(const std::string& groupId) {
    for (int i = 0; i < panes_.Count(); ++i) {
        TRTVPlay& play = *panes_.Items(i)->Play;
        if (play.InTour && play.TourGroupID == groupId) play.StopTour();
    }
    tours_.Stop(groupId);
}

// Has to run before the first right press, because Press uses the menu stored for the tree.
void TRealPlayTrees::BuildMenus(QWidget* owner) {
    BuildDeviceMenu(owner);
    BuildPreviewMenu(owner);
    BuildFavoriteMenu(owner);
    BuildSceneMenu(owner);
}

void TRealPlayTrees::BuildDeviceMenu(QWidget* owner) {
    QMenu* cascade = new QMenu(owner);
    cascade->setObjectName("PopupMenu_Cascade");
    menus_[TreeRemote] = cascade;
    QAction* showAll = AddItem(cascade, "Menu_Tree_ShowAll", "显示全部");
    QAction* showOnline = AddItem(cascade, "Menu_Tree_ShowOnline", "只显示在线");
    for (QAction* item : {showAll, showOnline}) item->setCheckable(true);
    showAll->setChecked(true);
    // Both items share this handler. The filter is stored before the tree is loaded again, and the
    // states are refreshed straight away because the nodes are new.
    auto showMode = [this, showAll, showOnline](QAction* chosen, bool all) {
        if (chosen->isChecked() && trees_[TreeRemote]->ShowAll == all) return;
        CheckOne({showAll, showOnline}, chosen);
        trees_[TreeRemote]->ShowAll = all;
        trees_[TreeRemote]->LoadRemoteTree();
        trees_[TreeRemote]->RefreshStates();
    };
    connect(showAll, &QAction::triggered, this, [showMode, showAll] { showMode(showAll, true); });
    connect(showOnline, &QAction::triggered, this, [showMode, showOnline] { showMode(showOnline, false); });
    QMenu* display = cascade->addMenu(QString::fromUtf8("节点显示"));
    display->menuAction()->setObjectName("Menu_Tree_Display");
    // The position in this list is the mode passed to SetTextMode, so the order must not be
    // changed on its own.
    std::vector<QAction*> texts = {AddItem(display, "Menu_Tree_ShowName", "显示名称"),
                                   AddItem(display, "Menu_Tree_ShowCodeName", "显示编码"),
                                   AddItem(display, "Menu_Tree_ShowNameCodeName", "显示全部")};
    for (int mode = 0; mode < 3; ++mode) {
        texts[mode]->setCheckable(true);
        // The list is captured by value, since the local variable is gone when the item is
        // clicked.
        connect(texts[mode], &QAction::triggered, this, [this, texts, mode] {
            CheckOne(texts, texts[mode]);
            trees_[TreeRemote]->SetTextMode(mode);
        });
    }
    texts[0]->setChecked(true);
    QMenu* sort = cascade->addMenu(QString::fromUtf8("排列主机"));
    sort->menuAction()->setObjectName("Menu_Tree_Sort");
    std::vector<QAction*> sorts = {AddItem(sort, "Menu_SortByName", "名称"), AddItem(sort, "Menu_SortByCode", "编码"),
                                   AddItem(sort, "Menu_SortByTime", "创建时间"),
                                   AddItem(sort, "Menu_SortByChannelCount", "通道数量"),
                                   AddItem(sort, "Menu_SortByState", "在线")};
    for (int mode = 0; mode < 5; ++mode) {
        sorts[mode]->setCheckable(true);
        connect(sorts[mode], &QAction::triggered, this, [this, sorts, mode] {
            CheckOne(sorts, sorts[mode]);
            // Sort counts from 1, the list from 0: the second item, at index 1, calls Sort(2). The
            // order of the items therefore has to follow the sort numbers.
            trees_[TreeRemote]->Sort(mode + 1);
        });
    }
    sorts[0]->setChecked(true);
    cascade->addSeparator();
    // This sub-menu and the next are empty until PrepareDeviceMenu fills them for the node under
    // the mouse.
    QMenu* addPreview = cascade->addMenu(QString::fromUtf8("加入轮循组"));
    addPreview->menuAction()->setObjectName("Menu_Tree_AddPreviewGroup");
    QMenu* addFavorite = cascade->addMenu(QString::fromUtf8("加入自定义组"));
    addFavorite->menuAction()->setObjectName("Menu_Tree_AddFavorite");
    cascade->addSeparator();
    connect(AddItem(cascade, "Menu_SetAlarmOn", "布防"), &QAction::triggered, this, [this] { ArmNode(true); });
    connect(AddItem(cascade, "Menu_SetAlarmOff", "撤防"), &QAction::triggered, this, [this] { ArmNode(false); });
    connect(AddItem(cascade, "Menu_RemoteHostTalk", "对讲"), &QAction::triggered, this, [this] { HostTalk(); });
    connect(AddItem(cascade, "Menu_Broadcast", "广播"), &QAction::triggered, this, [this] {
        if (dialogs_.Broadcast) dialogs_.Broadcast();
    });
    connect(AddItem(cascade, "Menu_Data", "属性"), &QAction::triggered, this, [this] {
        QTreeWidgetItem* node = trees_[TreeRemote]->TreeView->currentItem();
        if (TMyTree::StateIndex(node) != TMyTree::HostNode) return;
        TRemoteHost* host = info_.RemoteHostList.FindByID(TMyTree::NodeID(node));
        if (host && dialogs_.HostAttribute) dialogs_.HostAttribute(*host);
    });
}

// After adding or changing a group the tree is loaded again and the tours are synchronized,
// whatever the dialog did, so that new intervals and members reach tours_.
void TRealPlayTrees::BuildPreviewMenu(QWidget* owner) {
    QMenu* preview = new QMenu(owner);
    preview->setObjectName("PopupMenu_PreviewGroup");
    menus_[TreePreview] = preview;
    connect(AddItem(preview, "Menu_PreviewGroup_Add", "新增"), &QAction::triggered, this, [this] {
        if (dialogs_.PreviewGroupAdd) dialogs_.PreviewGroupAdd();
        trees_[TreePreview]->LoadPreviewGroups();
        SyncTours();
    });
    connect(AddItem(preview, "Menu_PreviewGroup_Update", "修改"), &QAction::triggered, this, [this] {
        QTreeWidgetItem* node = trees_[TreePreview]->TreeView->currentItem();
        TPreviewGroup* group = info_.PreviewGroupList.FindByID(TMyTree::NodeID(node));
        if (!group || TMyTree::StateIndex(node) != TMyTree::GroupNode) return;
        if (dialogs_.PreviewGroupUpdate) dialogs_.PreviewGroupUpdate(*group);
        trees_[TreePreview]->LoadPreviewGroups();
        SyncTours();
    });
    connect(AddItem(preview, "Menu_PreviewGroup_Del", "删除"), &QAction::triggered, this,
            [this] { DeleteNode(TreePreview); });
    // One item starts and stops the tour; PrepareMenu sets the caption to match what ToggleTour
    // will do.
    connect(AddItem(preview, "Menu_PreviewGroup_Scroll", "开始轮循"), &QAction::triggered, this,
            [this] { ToggleTour(); });
}

// Built like the preview menu, but custom groups take no part in tours, so no synchronizing is
// needed.
void TRealPlayTrees::BuildFavoriteMenu(QWidget* owner) {
    QMenu* favorite = new QMenu(owner);
    favorite->setObjectName("PopupMenu_Favorite");
    menus_[TreeSelfDefine] = favorite;
    connect(AddItem(favorite, "Menu_Favorite_Add", "新增"), &QAction::triggered, this, [this] {
        if (dialogs_.FavoriteAdd) dialogs_.FavoriteAdd();
        trees_[TreeSelfDefine]->LoadFavorites();
    });
    connect(AddItem(favorite, "Menu_Favorite_Update", "修改"), &QAction::triggered, this, [this] {
        QTreeWidgetItem* node = trees_[TreeSelfDefine]->TreeView->currentItem();
        TFavorite* group = info_.FavoriteList.FindByID(TMyTree::NodeID(node));
        if (!group || TMyTree::StateIndex(node) != TMyTree::FavoriteNode) return;
        if (dialogs_.FavoriteUpdate) dialogs_.FavoriteUpdate(*group);
        trees_[TreeSelfDefine]->LoadFavorites();
    });
    connect(AddItem(favorite, "Menu_Favorite_Del", "删除"), &QAction::triggered, this,
            [this] { DeleteNode(TreeSelfDefine); });
}

// There is no item for adding, as scenes are saved from the panes through SaveScene.
void TRealPlayTrees::BuildSceneMenu(QWidget* owner) {
    QMenu* scene = new QMenu(owner);
    scene->setObjectName("PopupMenu_Screen");
    menus_[TreeScene] = scene;
    connect(AddItem(scene, "Menu_Scene_Update", "重命名"), &QAction::triggered, this, [this] {
        QTreeWidgetItem* node = trees_[TreeScene]->TreeView->currentItem();
        TScene* found = info_.SceneList.FindByID(TMyTree::NodeID(node));
        if (!found || TMyTree::StateIndex(node) != TMyTree::SceneNode) return;
        // A rename changes nothing but the caption, so the node's text is set in place and the
        // tree keeps its selection.
        if (dialogs_.SceneUpdate && dialogs_.SceneUpdate(*found))
            node->setText(0, QString::fromStdString(found->SceneName));
    });
    connect(AddItem(scene, "Menu_Scene_Del", "删除"), &QAction::triggered, this, [this] { DeleteNode(TreeScene); });
}

// Stops a running tour, or asks for the panes and starts one. If the dialog is missing or
// cancelled, nothing starts.
void TRealPlayTrees::ToggleTour() {
    QTreeWidgetItem* node = trees_[TreePreview]->TreeView->currentItem();
    if (TMyTree::StateIndex(node) != TMyTree::GroupNode) return;
    std::string id = TMyTree::NodeID(node);
    SyncTours();
    TTourGroup* tour = tours_.Find(id);
    TPreviewGroup* group = info_.PreviewGroupList.FindByID(id);
    if (!tour || !group) return;
    if (tour->Touring) {
        StopTour(id);
        Log(info_, "停止轮巡 （轮巡组）" + group->PreviewGroupName);
        return;
    }
    // The dialog fills this with pane indexes, which StartTour uses to look up the panes.
    std::vector<int> chosen;
    if (dialogs_.PreviewGroupPlay && dialogs_.PreviewGroupPlay(*group, chosen)) StartTour(id, chosen, true);
}

// Shows only what fits the node that was pressed. Node is null on empty ground.
void TRealPlayTrees::PrepareMenu(int which, QTreeWidgetItem* node) {
    QMenu* menu = menus_[which];
    auto item = [menu](const char* name) { return menu->findChild<QAction*>(name); };
    int kind = TMyTree::StateIndex(node);
    std::string id = TMyTree::NodeID(node);
    switch (which) {
        case TreeRemote:
            PrepareDeviceMenu(node);
            break;
        case TreePreview: {
            // Stays null for anything but a group, which hides the three items below and leaves
            // the one for adding.
            TTourGroup* tour = nullptr;
            if (kind == TMyTree::GroupNode) {
                SyncTours();
                tour = tours_.Find(id);
            }
            bool touring = tour && tour->Touring;
            // A group on tour can be neither changed nor deleted from the menu; it has to be
            // stopped first.
            item("Menu_PreviewGroup_Update")->setVisible(tour && !touring);
            item("Menu_PreviewGroup_Del")->setVisible(tour && !touring);
            item("Menu_PreviewGroup_Scroll")->setVisible(tour);
            item("Menu_PreviewGroup_Scroll")->setText(QString::fromUtf8(touring ? "停止轮循" : "开始轮循"));
            break;
        }
        case TreeSelfDefine:
            item("Menu_Favorite_Update")->setVisible(kind == TMyTree::FavoriteNode);
            item("Menu_Favorite_Del")->setVisible(kind == TMyTree::FavoriteNode);
            break;
        case TreeScene:
            item("Menu_Scene_Update")->setVisible(kind == TMyTree::SceneNode);
            item("Menu_Scene_Del")->setVisible(kind == TMyTree::SceneNode);
            break;
        default:
            break;
    }
}

void TRealPlayTrees::PrepareDeviceMenu(QTreeWidgetItem* node) {
    QMenu* menu = menus_[TreeRemote];
    auto item = [menu](const char* name) { return menu->findChild<QAction*>(name); };
    int kind = TMyTree::StateIndex(node);
    std::string id = TMyTree::NodeID(node);
    item("Menu_SetAlarmOn")->setEnabled(node);
    item("Menu_SetAlarmOff")->setEnabled(node);
    // Both are switched off first and enabled again below only for a host node.
    item("Menu_Data")->setEnabled(false);
    item("Menu_RemoteHostTalk")->setEnabled(false);
    QMenu* addPreview = item("Menu_Tree_AddPreviewGroup")->menu();
    QMenu* addFavorite = item("Menu_Tree_AddFavorite")->menu();
    addPreview->clear();
    addFavorite->clear();
    // Only hosts and channels can join a group. For other nodes the sub-menus stay empty and
    // disabled.
    bool member = kind == TMyTree::HostNode || kind == TMyTree::ChannelNode;
    if (member) {
        info_.PreviewGroupList.ForEach([&](TPreviewGroup& group) {
            // The handler outlives this walk over the list, so it keeps a copy of the ID instead
            // of the group.
            std::string groupId = group.PreviewGroupID;
            connect(addPreview->addAction(QString::fromStdString(group.PreviewGroupName)), &QAction::triggered, this,
                    [this, groupId] { AddToPreviewGroupMenu(groupId); });
        });
        info_.FavoriteList.ForEach([&](TFavorite& group) {
            std::string groupId = group.PreviewGroupID;
            connect(addFavorite->addAction(QString::fromStdString(group.PreviewGroupName)), &QAction::triggered, this,
                    [this, groupId] { AddToFavoriteMenu(groupId); });
        });
    }
    item("Menu_Tree_AddPreviewGroup")->setEnabled(member && !addPreview->isEmpty());
    item("Menu_Tree_AddFavorite")->setEnabled(member && !addFavorite->isEmpty());
    if (kind == TMyTree::HostNode) {
        item("Menu_Data")->setEnabled(true);
        item("Menu_RemoteHostTalk")->setEnabled(true);
        TRemoteHost* host = info_.RemoteHostList.FindByID(id);
        // The caption follows the same flag by which HostTalk decides between stopping and
        // starting.
        item("Menu_RemoteHostTalk")->setText(QString::fromUtf8(host && host->Talking ? "关闭对讲" : "对讲"));
    }
}

// Shared by three trees. The kind of node is checked before the question is asked, and the node
// leaves the view only when the list reports success.
void TRealPlayTrees::DeleteNode(int which) {
    QTreeWidgetItem* node = trees_[which]->TreeView->currentItem();
    // Indexed by tree number, so the entries must follow the order of the tree constants. The two
    // trees marked -1 offer no deletion.
    static const int kKinds[TreeCount] = {-1, -1, TMyTree::FavoriteNode, TMyTree::GroupNode, TMyTree::SceneNode};
    if (!node || TMyTree::StateIndex(node) != kKinds[which]) return;
    if (!ask_("提示", "确认删除？")) return;
    std::string id = TMyTree::NodeID(node);
    int result = 0;
    if (which == TreePreview) {
        // The panes are released before the group disappears, so none is left in a tour whose
        // group no longer exists.
        StopTour(id);
        if (TPreviewGroup* group = info_.PreviewGroupList.FindByID(id)) result = info_.PreviewGroupList.Remove(group);
    } else if (which == TreeSelfDefine) {
        if (TFavorite* group = info_.FavoriteList.FindByID(id)) result = info_.FavoriteList.Remove(group);
    } else if (TScene* scene = info_.SceneList.FindByID(id)) {
        result = info_.SceneList.Remove(scene);
    }
    // result stays 0 when the entry was no longer in the list, so that counts as a failure too.
    if (result != 1) {
        Lib::ShowMsnMessage("删除失败", 2);
        return;
    }
    Lib::ShowMsnMessage("删除成功", 0);
    // Deleting the item also takes it out of its tree, so the tree need not be loaded again.
    delete node;
    if (which == TreePreview) SyncTours();
}

// Turns the selected node into a set of hosts, then sets the flag on those hosts and on their
// channels.
void TRealPlayTrees::ArmNode(bool on) {
    QTreeWidgetItem* node = trees_[TreeRemote]->TreeView->currentItem();
    std::string id = TMyTree::NodeID(node);
    std::set<std::string> hosts;
    switch (TMyTree::StateIndex(node)) {
        case TMyTree::BranchNode:
            info_.RemoteHostList.ForEach([&](TRemoteHost& host) {
                if (host.BranchID == id) hosts.insert(host.RemoteHostID);
            });
            break;
        case TMyTree::HostNode:
            hosts.insert(id);
            break;
        case TMyTree::ChannelNode:
            // A single channel is set directly. The host set stays empty, so the two walks below
            // change nothing.
            if (TRemoteChannel* channel = info_.RemoteChannelList.FindByID(id)) channel->AlarmEnabled = on;
            break;
        default:
            break;
    }
    info_.RemoteHostList.ForEach([&](TRemoteHost& host) {
        if (hosts.count(host.RemoteHostID)) host.AlarmEnabled = on;
    });
    info_.RemoteChannelList.ForEach([&](TRemoteChannel& channel) {
        if (hosts.count(channel.RemoteHostID)) channel.AlarmEnabled = on;
    });
    Lib::ShowMsnMessage(on ? "通道已布防" : "通道已撤防", 0);
}

void TRealPlayTrees::HostTalk() {
    QTreeWidgetItem* node = trees_[TreeRemote]->TreeView->currentItem();
    if (TMyTree::StateIndex(node) != TMyTree::HostNode) return;
    TRemoteHost* host = info_.RemoteHostList.FindByID(TMyTree::NodeID(node));
    if (!host) return;
    if (host->Talking) {
        if (host->StopTalk(info_) == 1) Lib::ShowMsnMessage("已关闭对讲", 0);
        return;
    }
    int rate = 0;
    // Read from left to right: no dialog or a cancelled one means that Talk is not called, and the
    // message appears only for a result of 1.
    if (dialogs_.Talk && dialogs_.Talk(rate) && host->Talk(info_, rate) == 1) Lib::ShowMsnMessage("已开启对讲", 0);
}

namespace {

// The texts of adding to a custom group (first) or a preview group.
struct TAddTexts {
    // Counts as an error: the host has no channel that the group lacks.
    const char* hostNothingNew;
    const char* hostAdded;
    const char* channelThere;
    const char* channelAdded;
    // Shown when the update returns anything but 1.
    const char* failed;
};
constexpr TAddTexts kFavoriteTexts = {"自定义组已有此主机全部通道", "已将当前主机的通道加到自定义组中",
                                      "自定义组中已有这个通道", "已将当前通道加到自定义组中",
                                      "在自定义组中增加通道失败"};
constexpr TAddTexts kPreviewTexts = {"预览组已有此主机全部通道", "已将当前主机的通道加到预览组中", "预览组已有这个通道",
                                     "已将当前通道加到预览组中", "在预览组中增加通道失败"};

// The channels to append for a host or channel node, or an error text.
template <class ItemList>
std::vector<std::string> NewMembers(TPublicInfo& info, ItemList& items, const std::string& groupId,
                                    QTreeWidgetItem* node, const TAddTexts& texts, const char*& error) {
    // The IDs already in the group, so that a host adds only what is missing: with 4 channels and
    // 1 of them held, 3 are returned and error stays untouched.
    std::set<std::string> held;
    items.ForEach([&](auto& item) {
        if (item.PreviewGroupID == groupId) held.insert(item.ChannelID);
    });
    std::vector<std::string> added;
    std::string id = TMyTree::NodeID(node);
    if (TMyTree::StateIndex(node) == TMyTree::HostNode) {
        info.RemoteChannelList.ForEach([&](TRemoteChannel& channel) {
            if (channel.RemoteHostID == id && !held.count(channel.ChannelID)) added.push_back(channel.ChannelID);
        });
        if (added.empty()) error = texts.hostNothingNew;
    } else if (held.count(id)) {
        error = texts.channelThere;
    } else {
        added.push_back(id);
    }
    return added;
}

// Sends the group's items plus added; the service's result.
template <class ItemList, class Item>
int SendMembers(ItemList& items, const std::string& groupId, const std::vector<std::string>& added) {
    // UpdateItems is given the group's full membership, so copies of the present items go in
    // before the new ones: 3 present and 2 added make a list of 5. The original list is only read
    // here.
    ItemList members;
    items.ForEach([&](Item& item) {
        if (item.PreviewGroupID == groupId) members.Append(std::make_unique<Item>(item));
    });
    for (const std::string& channelId : added) {
        auto item = std::make_unique<Item>();
        item->PreviewGroupID = groupId;
        item->ChannelID = channelId;
        members.Append(std::move(item));
    }
    return items.UpdateItems(members, groupId);
}

}  // namespace

namespace {

// Adds a host's or channel's node to a group: the message shown, and
// whether the group changed.
template <class ItemList, class Item>
bool AddNodeToGroup(TPublicInfo& info, ItemList& items, const std::string& groupId, QTreeWidgetItem* node,
                    const TAddTexts& texts) {
    int kind = TMyTree::StateIndex(node);
    if (kind != TMyTree::HostNode && kind != TMyTree::ChannelNode) return false;
    // Doubles as the success flag. NewMembers writes to it only on failure, so it has to start as
    // null.
    const char* error = nullptr;
    auto added = NewMembers(info, items, groupId, node, texts, error);
    // When NewMembers has already found an error, nothing is sent.
    if (!error && SendMembers<ItemList, Item>(items, groupId, added) != 1) error = texts.failed;
    if (error) {
        Lib::ShowMsnMessage(error, 2);
        return false;
    }
    Lib::ShowMsnMessage(kind == TMyTree::HostNode ? texts.hostAdded : texts.channelAdded, 0);
    return true;
}

}  // namespace

void TRealPlayTrees::AddToPreviewGroupMenu(const std::string& groupId) {
    // The current item is the node on which the menu was opened, because Press selects it first.
    // The tree and the tours are updated only after a successful change.
    if (!AddNodeToGroup<TPreviewGroupItemList, TPreviewGroupItem>(
            info_, info_.PreviewGroupItemList, groupId, trees_[TreeRemote]->TreeView->currentItem(), kPreviewTexts))
        return;
    trees_[TreePreview]->LoadPreviewGroups();
    SyncTours();
}

void TRealPlayTrees::AddToFavoriteMenu(const std::string& groupId) {
    if (AddNodeToGroup<TFavoriteItemList, TFavoriteItem>(info_, info_.FavoriteItemList, groupId,
                                                         trees_[TreeRemote]->TreeView->currentItem(), kFavoriteTexts))
        trees_[TreeSelfDefine]->LoadFavorites();
}

// Unlike ToggleTour, this refuses a group that is already touring instead of stopping it.
void TRealPlayTrees::StartTourMenu(const std::string& groupId) {
    SyncTours();
    TTourGroup* tour = tours_.Find(groupId);
    TPreviewGroup* group = info_.PreviewGroupList.FindByID(groupId);
    if (!tour || !group) return;
    if (tour->Touring) {
        Lib::ShowMsnMessage("此预览组已在别的窗口轮巡", 0);
        return;
    }
    std::vector<int> chosen;
    if (dialogs_.PreviewGroupPlay && dialogs_.PreviewGroupPlay(*group, chosen)) StartTour(groupId, chosen, true);
}

// Adds the channel of the selected pane, provided it is playing. The duplicate check comes before
// the update, so a channel already present causes no request.
void TRealPlayTrees::AddPaneToPreviewGroup(const std::string& groupId) {
    TRTVContext* pane = panes_.SelectedPane();
    if (!pane || !pane->Play->Playing) return;
    std::string channelId = pane->Play->ChannelID;
    if (info_.PreviewGroupItemList.Find(groupId, channelId)) {
        Lib::ShowMsnMessage("预览组已有这个通道", 2);
        return;
    }
    if (SendMembers<TPreviewGroupItemList, TPreviewGroupItem>(info_.PreviewGroupItemList, groupId, {channelId}) != 1) {
        Lib::ShowMsnMessage("在预览组中增加通道失败", 2);
        return;
    }
    trees_[TreePreview]->LoadPreviewGroups();
    SyncTours();
    Lib::ShowMsnMessage("已将当前通道加到预览组中", 0);
}

void TRealPlayTrees::SaveScene() {
    bool any = false;
    // Only panes inside the layout count: with LayoutMode 4, a picture still playing in pane 5
    // does not make a scene worth saving.
    for (int i = 0; i < panes_.LayoutMode && i < panes_.Count(); ++i)
        any = any || panes_.Items(i)->Play->Playing || panes_.Items(i)->Play->InTour;
    if (!any) {
        Lib::ShowMsnMessage("没有通道在播放,不能保存场景", 2);
        return;
    }
    // The dialog gets the panes and does the saving; false or a missing dialog ends here without a
    // message.
    if (!dialogs_.SceneAdd || !dialogs_.SceneAdd(panes_)) return;
    Lib::ShowMsnMessage("保存成功", 0);
    trees_[TreeScene]->LoadScenes();
}

// Fills the box with the nodes of the current tree whose captions match, in tree order, and
// returns their number.
int TRealPlayTrees::Search(const QString& text) {
    // Holds the box's signals back while its list and text are rewritten, so nothing connected to
    // them runs on a half-filled list.
    QSignalBlocker block(search_);
    search_->clear();
    if (!current_) return 0;
    std::string wanted = text.toStdString();
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
        // The entry carries the node's address, so two nodes with the same caption remain distinct
        // when one is chosen.
        if (PinyinMatches(item->text(0).toStdString(), wanted))
            search_->addItem(item->text(0), QVariant::fromValue<void*>(item));
        for (int i = 0; i < item->childCount(); ++i) visit(item->child(i));
    };
    for (int i = 0; i < current_->topLevelItemCount(); ++i) visit(current_->topLevelItem(i));
    // No entry is the box's own yet: the arrows start at the first match.
    search_->setCurrentIndex(-1);
    // Clearing and filling the list changes the edit text as well, so the typed text is put back
    // last.
    search_->setEditText(text);
    // The list opens only when there is something to show and the box is visible; otherwise one
    // still open from the previous text is closed.
    if (search_->count() > 0 && search_->isVisible())
        matches_->complete();
    else
        matches_->popup()->hide();
    return search_->count();
}

void TRealPlayTrees::ChooseSearchItem(int index) {
    // Also catches -1, the index a combo box reports when nothing is chosen.
    if (index < 0 || index >= search_->count()) return;
    ChooseSearchNode(search_->itemData(index).value<void*>());
}

void TRealPlayTrees::ChooseSearchNode(void* node) {
    auto* item = static_cast<QTreeWidgetItem*>(node);
    // A node of another tree is ignored, so a match found before the current tree was switched has
    // no effect.
    if (!item || !current_ || item->treeWidget() != current_) return;
    current_->setCurrentItem(item);
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
    // Selecting leaves the focus in the box, so the user can go on typing.
    search_->setFocus();
}

void TRealPlayTrees::SearchTextChanged(const QString& text) {
    // Choosing an entry puts its caption into the box. Because that text is already in the list,
    // no new search runs and the matches stay.
    if (!text.isEmpty() && search_->findText(text) < 0) Search(text);
}

void TRealPlayTrees::AttachSearch(QComboBox* box, QCompleter* matches) {
    search_ = box;
    matches_ = matches;
    // This same pointer is how eventFilter tells the box's events from those of the trees.
    search_->installEventFilter(this);
}

// Returning true swallows the event. Objects that are neither the box nor a tree's viewport are
// passed through.
bool TRealPlayTrees::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_) return SearchKey(event);
    int which = TreeOf(watched);
    return which >= 0 && TreeEvent(which, event);
}

bool TRealPlayTrees::SearchKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // While the list is open the arrows go to it; the box's own stepping
    // would pass over matches and pick one without Enter.
    if ((key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) || key->modifiers() != Qt::NoModifier) return false;
    // The release is the box's too, not the pan-tilt stop of the window's hot keys.
    if (event->type() == QEvent::KeyPress) OpenMatches(key->key() == Qt::Key_Down);
    return true;
}

void TRealPlayTrees::OpenMatches(bool first) {
    if (search_->count() == 0) return;
    // Comes before the rows are counted, because it brings the list of matches up to date.
    matches_->complete();
    QAbstractItemView* list = matches_->popup();
    const int rows = list->model()->rowCount();
    // Down starts at the first match and Up at the last: with 5 rows, that is row 0 or row 4.
    if (rows > 0) list->setCurrentIndex(list->model()->index(first ? 0 : rows - 1, 0));
}

int TRealPlayTrees::TreeOf(const QObject* watched) const {
    // Slots not yet attached are passed over, as events can arrive from one tree before the others
    // exist.
    for (int which = 0; which < TreeCount; ++which)
        if (trees_[which] && trees_[which]->TreeView->viewport() == watched) return which;
    return -1;
}

bool TRealPlayTrees::TreeEvent(int which, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            Press(which, static_cast<QMouseEvent*>(event));
            // The press goes on to the tree, which still does its own selecting and expanding.
            return false;
        case QEvent::MouseMove:
            // The button still held after a double click must not drag the node.
            return HoldsDoubleClick(static_cast<QMouseEvent*>(event));
        case QEvent::Paint:
            return PaintHint(trees_[which]->TreeView->viewport(), event);
        default:
            return false;
    }
}

bool TRealPlayTrees::PaintHint(QWidget* viewport, QEvent* paint) {
    // Written by PaintHints. Without a text the event goes on, and the tree paints as usual.
    QString hint = viewport->property("hint").toString();
    if (hint.isEmpty()) return false;
    // The tree paints first; the hint goes on top.
    viewport->removeEventFilter(this);
    // The filter is off during this call; otherwise the event would come straight back here and
    // recurse without end.
    QCoreApplication::sendEvent(viewport, paint);
    viewport->installEventFilter(this);
    QPainter painter(viewport);
    painter.setPen(Qt::white);
    painter.drawText(QPoint(10, 20), hint);
    // The tree has already painted through the call above, and a second pass would cover the hint.
    return true;
}

}  // namespace Client
