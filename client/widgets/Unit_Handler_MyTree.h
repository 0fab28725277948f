#pragma once
// The trees the live-view, playback, map and configuration windows show:
// the organisation tree (branches, recorders, channels), the frequently used
// channels and the trees of preview groups, favourites and scenes. Works on a
// tree view the owning window supplies and fills it from the resource lists.
//
// Every node carries its kind (the state index below) and the id of the item
// it shows; NodeData looks the item up in its list, so a node never reaches
// an item that a list has already freed. A reload keeps the nodes that still
// exist, adds new ones and deletes those whose items disappeared.
//
// GUI thread only; loads and the state pass hold Section.

#include <QIcon>
#include <QtCore/qnamespace.h>
#include <QString>

#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace Client {

class TPublicInfo;
class TBranch;
class TRemoteHost;
class TRemoteChannel;
class TPreviewGroup;
class TFavorite;
class TScene;
class TPreviewGroupItem;

class TMyTree {
public:
    enum NodeKind {
        OftenUseRoot = 0,
        BranchNode = 1,
        HostNode = 2,
        ChannelNode = 3,
        GroupNode = 4,
        FavoriteNode = 5,
        SceneNode = 6
    };
    // Pictures of the owning window's image list.
    enum Picture {
        PicBranch = 0,
        PicHostOnline = 1,
        PicChannelOnline = 2,
        PicGroup = 3,
        PicScene = 4,
        PicHostOffline = 5,
        PicChannelOffline = 6,
        PicPlaying = 7,
        PicRecording = 8,
        PicPTZ = 9
    };
    // What every node carries, by item-data role.
    enum Role {
        KindRole = Qt::UserRole,  // NodeKind
        IdRole,                   // the id of the item it shows
        SeenRole,                 // found again by the reload under way
        PictureRole               // Picture
    };
    static constexpr const char* kOftenUseRoot = "常用通道";

    // What the live panes do with a channel.
    struct TChannelState {
        bool Playing = false;
        bool Recording = false;
        bool PTZ = false;
    };

    explicit TMyTree(TPublicInfo& info);

    QTreeWidget* TreeView = nullptr;
    int TextMode = 0;
    int SortMode = 1;
    bool ShowAll = true;
    bool Reloading = false;
    // The live pane list's answer for a channel (none: no pane plays it).
    std::function<TChannelState(const std::string& channelId)> ChannelState;
    // The image list: the state pictures of TreeStatePictures (empty without
    // a GUI application: only the indexes are kept).
    std::vector<QIcon> Images;

    void LoadRemoteTree();
    void LoadRemoteTreeBare();
    void LoadBranches(QTreeWidgetItem* root);
    void LoadOftenUse();
    void LoadPreviewGroups();
    void LoadFavorites();
    void LoadScenes();

    QTreeWidgetItem* AddBranchNode(QTreeWidgetItem* parent, const TBranch* branch);
    QTreeWidgetItem* AddHostNode(QTreeWidgetItem* parent, const TRemoteHost* host);
    QTreeWidgetItem* AddChannelNode(QTreeWidgetItem* parent, const TRemoteChannel* channel);
    QTreeWidgetItem* AddGroupNode(QTreeWidgetItem* parent, const TPreviewGroup* group);
    QTreeWidgetItem* AddFavoriteNode(QTreeWidgetItem* parent, const TFavorite* favorite);
    QTreeWidgetItem* AddSceneNode(QTreeWidgetItem* parent, const TScene* scene);
    QTreeWidgetItem* AddGroupItemNode(const TPreviewGroupItem* item);
    void Clear();

    QTreeWidgetItem* FindBranchNode(const std::string& branchId);
    QTreeWidgetItem* FindHostNode(const std::string& hostId);
    QTreeWidgetItem* FindChannelNode(const std::string& channelId);
    QTreeWidgetItem* FindGroupNode(const std::string& groupId);

    void SetTextMode(int mode);
    void Sort(int mode);
    void RefreshStates();
    void RemoveOfflineHosts();

    // A node's kind (its state index), the id it carries, its picture; -1 / "" for nil.
    static int StateIndex(const QTreeWidgetItem* node);
    static std::string NodeID(const QTreeWidgetItem* node);
    static int ImageIndex(const QTreeWidgetItem* node);
    static bool IsSeen(const QTreeWidgetItem* node);
    // The item a node shows, looked up by id in its list; null when gone.
    void* NodeData(const QTreeWidgetItem* node);
    // Every node in index order (parents before their children).
    std::vector<QTreeWidgetItem*> AllNodes() const;

private:
    QTreeWidgetItem* NewNode(QTreeWidgetItem* parent, int kind, const std::string& id, const QString& text,
                             int picture);
    void SetPicture(QTreeWidgetItem* node, int picture);
    void BeginReload();
    void EndReload();
    void AddBranches(QTreeWidgetItem* root);
    // The node of branch, placed after its missing ancestors; a branch at
    // the top, or whose ancestors loop back to it, goes under root. Null
    // when an ancestor is unknown. path: the branches being placed.
    QTreeWidgetItem* PlaceBranch(QTreeWidgetItem* root, const TBranch& branch, std::set<std::string>& path);
    void AddHosts();
    void AddChannels();
    void ClearCaches();
    QString Label(QTreeWidgetItem* node, int mode);
    // Whether a comes after b for sorting a's and b's kind (recorders by mode).
    bool After(QTreeWidgetItem* a, QTreeWidgetItem* b, int mode);
    void SortChildren(QTreeWidgetItem* node, int kind, int mode);
    void LoadGroupTree(int kind);

    TPublicInfo& info_;
    std::recursive_mutex section_;
    QTreeWidgetItem* branchCache_ = nullptr;
    QTreeWidgetItem* hostCache_ = nullptr;
    QTreeWidgetItem* groupCache_ = nullptr;
};

}  // namespace Client
