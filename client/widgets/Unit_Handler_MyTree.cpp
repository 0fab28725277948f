/*
 * Fills a QTreeWidget from the record lists in TPublicInfo and keeps labels, pictures and order in
 * step with them. A node carries a kind, an id, a picture number and a seen mark; NodeData finds
 * its record again from kind and id. Loading the remote tree is a mark and sweep: BeginReload
 * unmarks the nodes, the Add steps mark or create them from branches down to channels, and
 * EndReload deletes the unmarked ones, then filters, sorts and labels. The often-used and group
 * trees are cleared and built anew. The node caches are plain pointers, so they must be emptied
 * when cached nodes may be deleted.
 */
#include "client/widgets/Unit_Handler_MyTree.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Handler_TreePictures.h"
#include "zorvik/base/ErrorText.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace Client {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A branch without a parent: "-1", or empty as rows written elsewhere may hold.
bool IsTopBranch(const TBranch& branch) { return branch.ParentID == "-1" || branch.ParentID.empty(); }

// The mark lives on the node itself, so a reload needs no separate set of visited nodes.
void MarkSeen(QTreeWidgetItem* node, bool seen) { node->setData(0, TMyTree::SeenRole, seen); }

// Tries date with time first, then the date alone. Text that fits neither counts as the current
// moment, so in date order such a host comes after those created in the past.
QDateTime ReadDate(const std::string& text) {
    QDateTime when = QDateTime::fromString(Q(text), "yyyy-MM-dd HH:mm:ss");
    if (!when.isValid()) when = QDateTime::fromString(Q(text), "yyyy-MM-dd");
    return when.isValid() ? when : QDateTime::currentDateTime();
}

}  // namespace

TMyTree::TMyTree(TPublicInfo& info) : info_(info) {
    // Pictures are loaded only under a GUI application. Without one, SetPicture still records the
    // picture number and just sets no icon, so the tree logic works the same.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) Images = TreeStatePictures();
}

// Null gives -1, while a node whose kind was never set reads as 0, because an empty QVariant
// converts to 0.
int TMyTree::StateIndex(const QTreeWidgetItem* node) { return node ? node->data(0, TMyTree::KindRole).toInt() : -1; }

std::string TMyTree::NodeID(const QTreeWidgetItem* node) {
    return node ? node->data(0, TMyTree::IdRole).toString().toStdString() : std::string();
}

int TMyTree::ImageIndex(const QTreeWidgetItem* node) {
    return node && node->data(0, TMyTree::PictureRole).isValid() ? node->data(0, TMyTree::PictureRole).toInt() : -1;
}

bool TMyTree::IsSeen(const QTreeWidgetItem* node) { return node && node->data(0, TMyTree::SeenRole).toBool(); }

// The record is looked up on each call instead of being kept in the node, so a node may outlive
// its record; the callers here handle the null that follows. The result is untyped: cast it only
// to the type that belongs to the node's StateIndex, as TRemoteHost for HostNode.
void* TMyTree::NodeData(const QTreeWidgetItem* node) {
    std::string id = NodeID(node);
    switch (StateIndex(node)) {
        case BranchNode:
            return info_.BranchList.FindByID(id);
        case HostNode:
            return info_.RemoteHostList.FindByID(id);
        case ChannelNode:
            return info_.RemoteChannelList.FindByID(id);
        case GroupNode:
            return info_.PreviewGroupList.FindByID(id);
        case FavoriteNode:
            return info_.FavoriteList.FindByID(id);
        case SceneNode:
            return info_.SceneList.FindByID(id);
        default:
            return nullptr;
    }
}

// Returns a snapshot with parents ahead of their children, so callers can move or delete nodes
// without disturbing an iterator. Deleting a node also deletes its descendants, whose pointers
// remain in the snapshot; loops that delete therefore run from the back.
std::vector<QTreeWidgetItem*> TMyTree::AllNodes() const {
    std::vector<QTreeWidgetItem*> nodes;
    if (!TreeView) return nodes;
    for (QTreeWidgetItemIterator it(TreeView); *it; ++it) nodes.push_back(*it);
    return nodes;
}

// The number is stored even when no icon exists for it, since RefreshStates compares against the
// stored number to decide whether anything changed.
void TMyTree::SetPicture(QTreeWidgetItem* node, int picture) {
    node->setData(0, TMyTree::PictureRole, picture);
    if (picture >= 0 && picture < int(Images.size())) node->setIcon(0, Images[picture]);
}

// Appends the node as the last child of parent, or at top level when parent is null; the tree owns
// it from then on. Returns null when there is no TreeView. A picture of -1 leaves the role unset,
// which ImageIndex also reports as -1.
QTreeWidgetItem* TMyTree::NewNode(QTreeWidgetItem* parent, int kind, const std::string& id, const QString& text,
                                  int picture) {
    if (!TreeView) return nullptr;
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeView);
    node->setText(0, text);
    node->setData(0, TMyTree::KindRole, kind);
    node->setData(0, TMyTree::IdRole, Q(id));
    if (picture >= 0) SetPicture(node, picture);
    // A node made during a reload counts as seen, otherwise EndReload would delete it again at
    // once.
    MarkSeen(node, true);
    return node;
}

void TMyTree::ClearCaches() {
    branchCache_ = nullptr;
    hostCache_ = nullptr;
    groupCache_ = nullptr;
}

void TMyTree::Clear() {
    // LoadOftenUse and LoadGroupTree call this while they hold section_ themselves, so the lock
    // must be one that the same thread can take again.
    std::lock_guard guard(section_);
    // The find methods read the id of a cached node before trusting it, so a pointer left over
    // after the clear would be read after its node is gone.
    ClearCaches();
    if (TreeView) TreeView->clear();
}

// With a parent given, or for a top branch, the node is made right there without looking for an
// existing one. Otherwise PlaceBranch finds the place, creates ancestors as needed, and may return
// a node that was already in the tree.
QTreeWidgetItem* TMyTree::AddBranchNode(QTreeWidgetItem* parent, const TBranch* branch) {
    if (!branch) return nullptr;
    if (parent || IsTopBranch(*branch))
        return NewNode(parent, BranchNode, branch->BranchID, Q(branch->BranchName), PicBranch);
    std::set<std::string> path;
    return PlaceBranch(nullptr, *branch, path);
}

// Climbs from the branch to the nearest ancestor that is already shown or has no parent, then
// creates nodes on the way back down. This lets BranchList hold children ahead of their parents.
// Top branches go under root, or to top level when root is null; path holds the ids passed during
// the climb.
QTreeWidgetItem* TMyTree::PlaceBranch(QTreeWidgetItem* root, const TBranch& branch, std::set<std::string>& path) {
    if (QTreeWidgetItem* node = FindBranchNode(branch.BranchID)) return node;
    QTreeWidgetItem* parent = root;
    if (!IsTopBranch(branch)) {
        parent = FindBranchNode(branch.ParentID);
        if (!parent) {
            const TBranch* above = info_.BranchList.FindByID(branch.ParentID);
            // A branch whose parent id has no record gets no node.
            if (!above) return nullptr;
            // With A under B and B under A, placing A records A and climbs to B; B finds A in path
            // and goes under root, then A is made under B. A branch that is its own parent lands
            // under root in the same way.
            path.insert(branch.BranchID);
            // A loop of parents has no top: the branch that closes it takes the top's place.
            parent = path.count(above->BranchID) ? root : PlaceBranch(root, *above, path);
            if (!parent && !path.count(above->BranchID)) return nullptr;
            if (QTreeWidgetItem* placed = FindBranchNode(branch.BranchID)) return placed;
        }
    }
    return NewNode(parent, BranchNode, branch.BranchID, Q(branch.BranchName), PicBranch);
}

// Locked hosts get no node, and the caller receives null just as for a missing record. Only status
// 1 counts as online.
QTreeWidgetItem* TMyTree::AddHostNode(QTreeWidgetItem* parent, const TRemoteHost* host) {
    if (!host || host->IsLocked == 1) return nullptr;
    return NewNode(parent, HostNode, host->RemoteHostID, Q(host->RemoteHostName),
                   host->MaintainStatus == 1 ? PicHostOnline : PicHostOffline);
}

QTreeWidgetItem* TMyTree::AddChannelNode(QTreeWidgetItem* parent, const TRemoteChannel* channel) {
    if (!channel || channel->IsLocked == 1) return nullptr;
    return NewNode(parent, ChannelNode, channel->ChannelID, Q(channel->ChannelName),
                   channel->WorkState == 1 ? PicChannelOnline : PicChannelOffline);
}

QTreeWidgetItem* TMyTree::AddGroupNode(QTreeWidgetItem* parent, const TPreviewGroup* group) {
    return group ? NewNode(parent, GroupNode, group->PreviewGroupID, Q(group->PreviewGroupName), PicGroup) : nullptr;
}

QTreeWidgetItem* TMyTree::AddFavoriteNode(QTreeWidgetItem* parent, const TFavorite* favorite) {
    return favorite ? NewNode(parent, FavoriteNode, favorite->PreviewGroupID, Q(favorite->PreviewGroupName), -1)
                    : nullptr;
}

QTreeWidgetItem* TMyTree::AddSceneNode(QTreeWidgetItem* parent, const TScene* scene) {
    return scene ? NewNode(parent, SceneNode, scene->SceneID, Q(scene->SceneName), PicScene) : nullptr;
}

// The group's node must already be in the tree; an unknown channel, a locked one or a group not
// shown gives null.
QTreeWidgetItem* TMyTree::AddGroupItemNode(const TPreviewGroupItem* item) {
    if (!item) return nullptr;
    QTreeWidgetItem* group = FindGroupNode(item->PreviewGroupID);
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(item->ChannelID);
    return group && channel ? AddChannelNode(group, channel) : nullptr;
}

QTreeWidgetItem* TMyTree::FindBranchNode(const std::string& branchId) {
    if (branchId == "-1") return nullptr;
    // The cache holds the last hit, which spares a walk over the whole tree when successive hosts
    // belong to the same branch.
    if (branchCache_ && NodeID(branchCache_) == branchId) return branchCache_;
    for (QTreeWidgetItem* node : AllNodes())
        if (StateIndex(node) == BranchNode && NodeID(node) == branchId) return branchCache_ = node;
    return nullptr;
}

// Searches only the direct children of the host's current branch, or the top level when that
// branch has no node. During a reload, a host that moved to another branch is thus not found there
// and gets a new node, while the old one stays unmarked and is swept.
QTreeWidgetItem* TMyTree::FindHostNode(const std::string& hostId) {
    TRemoteHost* host = info_.RemoteHostList.FindByID(hostId);
    if (!host || !TreeView) return nullptr;
    if (hostCache_ && NodeID(hostCache_) == hostId) return hostCache_;
    QTreeWidgetItem* branch = FindBranchNode(host->BranchID);
    int count = branch ? branch->childCount() : TreeView->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* node = branch ? branch->child(i) : TreeView->topLevelItem(i);
        if (StateIndex(node) == HostNode && NodeID(node) == hostId) return hostCache_ = node;
    }
    return nullptr;
}

// Goes through the host's node, so it finds channels in the remote tree only. In the often-used,
// group, favorite and scene trees channels hang under other kinds of node, and the result is null.
QTreeWidgetItem* TMyTree::FindChannelNode(const std::string& channelId) {
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(channelId);
    if (!channel) return nullptr;
    QTreeWidgetItem* host = FindHostNode(channel->RemoteHostID);
    if (!host) return nullptr;
    for (int i = 0; i < host->childCount(); ++i)
        if (StateIndex(host->child(i)) == ChannelNode && NodeID(host->child(i)) == channelId) return host->child(i);
    return nullptr;
}

QTreeWidgetItem* TMyTree::FindGroupNode(const std::string& groupId) {
    if (groupCache_ && NodeID(groupCache_) == groupId) return groupCache_;
    for (QTreeWidgetItem* node : AllNodes())
        if (StateIndex(node) == GroupNode && NodeID(node) == groupId) return groupCache_ = node;
    return nullptr;
}

void TMyTree::BeginReload() {
    // A second call during a reload must not wipe the marks set so far, or EndReload would delete
    // nodes that are still wanted.
    if (Reloading) return;
    Reloading = true;
    ClearCaches();
    for (QTreeWidgetItem* node : AllNodes()) MarkSeen(node, false);
}

void TMyTree::EndReload() {
    std::vector<QTreeWidgetItem*> nodes = AllNodes();
    // From the last node to the first: children go before their parents.
    for (size_t i = nodes.size(); i-- > 0;)
        if (!IsSeen(nodes[i])) delete nodes[i];
    // The sweep may have deleted cached nodes, and the sorting and labelling below should start
    // without stale pointers.
    ClearCaches();
    if (!ShowAll) RemoveOfflineHosts();
    Sort(SortMode);
    SetTextMode(TextMode);
    if (TreeView) TreeView->collapseAll();
    Reloading = false;
}

// Existing nodes are renamed and marked, the others are placed. An ancestor created early for one
// of its descendants is simply found here when its own turn comes.
void TMyTree::AddBranches(QTreeWidgetItem* root) {
    info_.BranchList.ForEach([&](TBranch& branch) {
        if (QTreeWidgetItem* node = FindBranchNode(branch.BranchID)) {
            if (node->text(0) != Q(branch.BranchName)) node->setText(0, Q(branch.BranchName));
            MarkSeen(node, true);
            return;
        }
        std::set<std::string> path;
        PlaceBranch(root, branch, path);
    });
}

void TMyTree::AddHosts() {
    info_.RemoteHostList.ForEach([&](TRemoteHost& host) {
        if (QTreeWidgetItem* node = FindHostNode(host.RemoteHostID)) {
            // This puts back the plain name whatever the text mode is; the SetTextMode call in
            // EndReload restores the label the mode asks for.
            if (node->text(0) != Q(host.RemoteHostName)) node->setText(0, Q(host.RemoteHostName));
            MarkSeen(node, true);
        } else if (QTreeWidgetItem* branch = FindBranchNode(host.BranchID)) {
            AddHostNode(branch, &host);
        }
    });
}

// Runs after AddHosts, because a channel without a host node is skipped.
void TMyTree::AddChannels() {
    info_.RemoteChannelList.ForEach([&](TRemoteChannel& channel) {
        if (QTreeWidgetItem* node = FindChannelNode(channel.ChannelID)) {
            QString text = Q(channel.ChannelName + "(" + channel.RemoteHostName + ")");
            if (node->text(0) != text) node->setText(0, text);
            MarkSeen(node, true);
        } else if (QTreeWidgetItem* host = FindHostNode(channel.RemoteHostID)) {
            AddChannelNode(host, &channel);
        }
    });
    SetTextMode(TextMode);
}

void TMyTree::LoadRemoteTree() {
    std::lock_guard guard(section_);
    BeginReload();
    try {
        AddBranches(nullptr);
        AddHosts();
        AddChannels();
    } catch (...) {
        // A failure still ends the reload, so Reloading is reset and the tree is sorted and
        // labelled before the exception goes on to the caller. Nodes not reached by then are
        // unmarked and are removed.
        EndReload();
        throw;
    }
    EndReload();
}

void TMyTree::LoadRemoteTreeBare() {
    std::lock_guard guard(section_);
    BeginReload();
    try {
        AddBranches(nullptr);
        AddHosts();
    } catch (...) {
        EndReload();
        throw;
    }
    EndReload();
}

// Adds and renames without BeginReload and EndReload, so nothing is removed, sorted or collapsed.
void TMyTree::LoadBranches(QTreeWidgetItem* root) {
    std::lock_guard guard(section_);
    AddBranches(root);
}

// Shows the most played channels under one root. With a limit of 2 and play counts 5, 3, 4, 3 in
// list order, 5 and 3 go in first, 4 then replaces 3, and the last 3 is left out because it does
// not exceed 4.
void TMyTree::LoadOftenUse() {
    std::lock_guard guard(section_);
    Clear();
    QTreeWidgetItem* root = NewNode(nullptr, OftenUseRoot, "", QString::fromUtf8(kOftenUseRoot), PicBranch);
    if (!root) return;
    int limit = info_.IniFile.RealPlay_GeneralChannelCount;
    int offered = 0;
    info_.RemoteChannelList.ForEach([&](TRemoteChannel& channel) {
        if (channel.PlayCount <= 0) return;
        if (offered < limit) {
            ++offered;
            AddChannelNode(root, &channel);
            return;
        }
        // With nothing shown, as under a limit of 0, there is no channel to displace.
        if (root->childCount() == 0) return;
        // The least used channel shown (the last of equal ones) makes room.
        QTreeWidgetItem* least = nullptr;
        int leastCount = 0;
        for (int i = 0; i < root->childCount(); ++i) {
            auto* shown = static_cast<TRemoteChannel*>(NodeData(root->child(i)));
            // A shown channel whose record is gone counts as 0 plays and so gives way first.
            int count = shown ? shown->PlayCount : 0;
            if (!least || count <= leastCount) {
                least = root->child(i);
                leastCount = count;
            }
        }
        // The comparison is strict, so a channel with an equal count does not push out one already
        // shown.
        if (leastCount < channel.PlayCount) {
            delete least;
            AddChannelNode(root, &channel);
        }
    });
    root->setExpanded(true);
    Sort(SortMode);
    SetTextMode(TextMode);
}

// Builds one level of groups, favorites or scenes with their items below; a kind that is neither
// GroupNode nor FavoriteNode loads the scenes. The item list is scanned once per parent, so the
// same channel can appear under several of them. Items whose channel is unknown or locked are left
// out.
void TMyTree::LoadGroupTree(int kind) {
    std::lock_guard guard(section_);
    Clear();
    auto addChannel = [&](QTreeWidgetItem* parent, const std::string& channelId) {
        AddChannelNode(parent, info_.RemoteChannelList.FindByID(channelId));
    };
    if (kind == GroupNode) {
        info_.PreviewGroupList.ForEach([&](TPreviewGroup& group) {
            QTreeWidgetItem* node = AddGroupNode(nullptr, &group);
            info_.PreviewGroupItemList.ForEach([&](TPreviewGroupItem& item) {
                if (item.PreviewGroupID == group.PreviewGroupID) addChannel(node, item.ChannelID);
            });
        });
    } else if (kind == FavoriteNode) {
        info_.FavoriteList.ForEach([&](TFavorite& favorite) {
            QTreeWidgetItem* node = AddFavoriteNode(nullptr, &favorite);
            info_.FavoriteItemList.ForEach([&](TFavoriteItem& item) {
                if (item.PreviewGroupID == favorite.PreviewGroupID) addChannel(node, item.ChannelID);
            });
        });
    } else {
        info_.SceneList.ForEach([&](TScene& scene) {
            QTreeWidgetItem* node = AddSceneNode(nullptr, &scene);
            info_.SceneItemList.ForEach([&](TSceneItem& item) {
                if (item.SceneID != scene.SceneID) return;
                // A scene item refers to a channel (0) or a preview group (1); other kinds add
                // nothing. The group's own channels are not added below it here.
                if (item.ObjectKind == 0)
                    addChannel(node, item.ObjectID);
                else if (item.ObjectKind == 1)
                    AddGroupNode(node, info_.PreviewGroupList.FindByID(item.ObjectID));
            });
        });
    }
    Sort(SortMode);
    // This also stores 3 in TextMode, so later loads that reapply TextMode keep the host name
    // behind channel names until another mode is set.
    SetTextMode(3);
}

void TMyTree::LoadPreviewGroups() { LoadGroupTree(GroupNode); }
void TMyTree::LoadFavorites() { LoadGroupTree(FavoriteNode); }
void TMyTree::LoadScenes() { LoadGroupTree(SceneNode); }

// For a channel with code "07", name "Gate" and host "North", mode 1 gives "07", mode 2 "07 Gate",
// mode 3 "Gate(North)" and other modes "Gate". Branches and hosts have no host part in mode 3.
// Nodes of other kinds, or without a record, keep the text they show.
QString TMyTree::Label(QTreeWidgetItem* node, int mode) {
    std::string name, code, host;
    bool channel = false;
    switch (StateIndex(node)) {
        case BranchNode:
            if (auto* b = static_cast<TBranch*>(NodeData(node)))
                name = b->BranchName, code = b->IdentifyCode;
            else
                return node->text(0);
            break;
        case HostNode:
            if (auto* h = static_cast<TRemoteHost*>(NodeData(node)))
                name = h->RemoteHostName, code = h->IdentifyCode;
            else
                return node->text(0);
            break;
        case ChannelNode:
            if (auto* c = static_cast<TRemoteChannel*>(NodeData(node)))
                name = c->ChannelName, code = c->IdentifyCode, host = c->RemoteHostName, channel = true;
            else
                return node->text(0);
            break;
        default:
            return node->text(0);
    }
    switch (mode) {
        case 1:
            return Q(code);
        case 2:
            return Q(code + " " + name);
        case 3:
            return Q(channel ? name + "(" + host + ")" : name);
        default:
            return Q(name);
    }
}

void TMyTree::SetTextMode(int mode) {
    std::lock_guard guard(section_);
    TextMode = mode;
    for (QTreeWidgetItem* node : AllNodes()) {
        QString text = Label(node, mode);
        if (node->text(0) != text) node->setText(0, text);
    }
}

// True when a must stand behind b. Equal values, different kinds and missing records give false,
// so SortChildren leaves such pairs as they are. Channels go by ChannelIndex whatever the mode is.
bool TMyTree::After(QTreeWidgetItem* a, QTreeWidgetItem* b, int mode) {
    if (StateIndex(a) != StateIndex(b)) return false;
    if (StateIndex(a) == ChannelNode) {
        auto* x = static_cast<TRemoteChannel*>(NodeData(a));
        auto* y = static_cast<TRemoteChannel*>(NodeData(b));
        return x && y && x->ChannelIndex > y->ChannelIndex;
    }
    if (StateIndex(a) != HostNode) return false;
    auto* x = static_cast<TRemoteHost*>(NodeData(a));
    auto* y = static_cast<TRemoteHost*>(NodeData(b));
    if (!x || !y) return false;
    switch (mode) {
        case 1:
            // Compares the labels as shown, so the order depends on the text mode in force when
            // the sort runs.
            return a->text(0).toUpper() > b->text(0).toUpper();
        case 2:
            return Q(x->IdentifyCode).toUpper() > Q(y->IdentifyCode).toUpper();
        case 3:
            return ReadDate(x->CreateDate) > ReadDate(y->CreateDate);
        case 4:
            return x->ChannelCount > y->ChannelCount;
        case 5:
            // The smaller value goes behind, which puts locked hosts (1) ahead of unlocked ones
            // (0).
            return x->IsLocked < y->IsLocked;
        default:
            return false;
    }
}

// A bubble sort over neighbours, starting at the first child of the wanted kind: four hosts take
// passes of 3, 2 and 1 pairs. Equal children keep their order. After refuses pairs of different
// kinds, so a host does not move past a branch standing between hosts.
void TMyTree::SortChildren(QTreeWidgetItem* node, int kind, int mode) {
    std::vector<QTreeWidgetItem*> children;
    int first = -1, count = 0;
    for (int i = 0; i < node->childCount(); ++i) {
        children.push_back(node->child(i));
        if (StateIndex(node->child(i)) == kind) {
            if (first < 0) first = i;
            ++count;
        }
    }
    if (count < 2) return;
    bool moved = false;
    for (int pass = 1; pass < count; ++pass)
        for (int i = first, pairs = 0; pairs < count - pass && i + 1 < int(children.size()); ++i, ++pairs)
            if (After(children[i], children[i + 1], mode)) {
                std::swap(children[i], children[i + 1]);
                moved = true;
            }
    // When the order is already right, the children are not taken out of the tree at all.
    if (!moved) return;
    // The view forgets which items are open once they are taken out, so the states are saved
    // first. They can be set again only after addChild, as an item outside a tree ignores
    // setExpanded. The nodes themselves are reused, so cached pointers to them stay valid.
    std::vector<bool> expanded;
    for (QTreeWidgetItem* child : children) expanded.push_back(child->isExpanded());
    node->takeChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        node->addChild(children[i]);
        children[i]->setExpanded(expanded[i]);
    }
}

void TMyTree::Sort(int mode) {
    // An unknown mode changes neither the order nor the stored SortMode.
    if (mode < 1 || mode > 5) return;
    std::lock_guard guard(section_);
    SortMode = mode;
    // Hosts are sorted within branches and channels within hosts. Children of the often-used root,
    // groups, favorites and scenes keep the order in which they were added.
    for (QTreeWidgetItem* node : AllNodes()) {
        if (StateIndex(node) == BranchNode)
            SortChildren(node, HostNode, mode);
        else if (StateIndex(node) == HostNode)
            SortChildren(node, ChannelNode, mode);
    }
}

void TMyTree::RefreshStates() {
    std::lock_guard guard(section_);
    std::vector<QTreeWidgetItem*> nodes = AllNodes();
    try {
        for (size_t i = nodes.size(); i-- > 0;) {
            QTreeWidgetItem* node = nodes[i];
            int picture = ImageIndex(node);
            if (StateIndex(node) == HostNode) {
                auto* host = static_cast<TRemoteHost*>(NodeData(node));
                picture = host && host->MaintainStatus == 1 ? PicHostOnline : PicHostOffline;
            } else if (StateIndex(node) == ChannelNode) {
                auto* channel = static_cast<TRemoteChannel*>(NodeData(node));
                TChannelState state = ChannelState ? ChannelState(NodeID(node)) : TChannelState{};
                // The first state that holds wins: a channel that is both recording and playing
                // shows PicRecording, and its online state matters only when none of the three is
                // set.
                picture = state.PTZ                            ? PicPTZ
                          : state.Recording                    ? PicRecording
                          : state.Playing                      ? PicPlaying
                          : channel && channel->WorkState == 1 ? PicChannelOnline
                                                               : PicChannelOffline;
            } else {
                continue;
            }
            if (picture != ImageIndex(node)) SetPicture(node, picture);
        }
    } catch (...) {
        // A failure is reported and not passed on. Pictures changed before it stay changed, and
        // the remaining nodes keep their old ones.
        Zorvik::ReportFailure("TMyTree::RefreshStates", Zorvik::CurrentExceptionText());
        return;
    }
    if (TreeView) TreeView->viewport()->update();
}

void TMyTree::RemoveOfflineHosts() {
    std::lock_guard guard(section_);
    std::vector<QTreeWidgetItem*> nodes = AllNodes();
    for (size_t i = nodes.size(); i-- > 0;) {
        if (StateIndex(nodes[i]) != HostNode) continue;
        auto* host = static_cast<TRemoteHost*>(NodeData(nodes[i]));
        // Removes hosts with status 0 or without a record, along with their channels. A host with
        // status 2, say, stays in the tree although it has the offline picture, since only 1
        // counts as online there.
        if (!host || host->MaintainStatus == 0) delete nodes[i];
    }
    ClearCaches();
}

}  // namespace Client
