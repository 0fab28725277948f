#pragma once
// The live view's five channel trees (frequently used, devices, custom
// groups, preview groups, scenes): filling and refreshing them, playing a
// node in the panes (double click), their four context menus, adding to
// groups, arming, host talk, preview-group tours, the hints of the empty
// trees and the pinyin search box with its drop-down list. The window
// creates the views and the box and routes their signals here.
//
// GUI thread only.

#include "client/liveview/Unit_Handler_RTVTour.h"
#include "client/liveview/Unit_Handler_RealPlayDialogs.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QCompleter;
class QMenu;
class QMouseEvent;
class QString;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace Client {

class TPublicInfo;
class TRemoteHost;
class TFavorite;
class TScene;
class TRTVContextList;

class TRealPlayTrees : public QObject {
    Q_OBJECT
public:
    // The five trees, in the order the window creates them.
    enum TreeIndex { TreeOftenUse, TreeRemote, TreeSelfDefine, TreePreview, TreeScene, TreeCount };
    using Question = std::function<bool(const std::string& title, const std::string& text)>;

    // ask and dialogs belong to the window and outlive the handler.
    TRealPlayTrees(TPublicInfo& info, TRTVContextList& panes, TRTVTour& tours, TRealPlayDialogs& dialogs,
                   const Question& ask);
    ~TRealPlayTrees() override;

    // Sets the layout of n panes (the window marks its button). GUI thread.
    std::function<void(int n)> SetLayout;

    // Takes view as tree which; the handler watches its viewport for presses,
    // drags after a double click and the hint of an empty tree. GUI thread.
    void Attach(int which, QTreeWidget* view);
    // The search box the window laid out and the list of its matches; the
    // handler watches the box's arrow keys. GUI thread.
    void AttachSearch(QComboBox* box, QCompleter* matches);
    // Builds the four context menus, owned by owner. GUI thread.
    void BuildMenus(QWidget* owner);

    // GUI thread.
    TMyTree& Tree(int which) { return *trees_[which]; }
    QMenu* Menu(int which) { return menus_[which]; }
    // The tree the search box searches (set by the tabs). GUI thread.
    QTreeWidget* Current() { return current_; }
    void SetCurrent(int which) { current_ = trees_[which]->TreeView; }

    // The first filling (the device tree as the settings say). GUI thread.
    void Load();
    // Clears and refills the five trees and follows the lists (the
    // model-changed message). GUI thread.
    void Rebuild();
    // Opens the first node of the frequently used tree all the way and the
    // device tree's first level. GUI thread.
    void ExpandFirstNodes();
    // The frequently used tree shown anew (its sub-tab clicked). GUI thread.
    void ReloadOftenUse();
    // Selects channelId's node in the device tree. GUI thread.
    void ShowChannel(const std::string& channelId);
    // The status tick: node states at most once a second, hints of the
    // empty trees, the tours following the preview groups. GUI thread.
    void Tick(uint32_t now);

    // A double click on a tree node: a channel goes to the selected pane
    // (the next pane becomes selected), a host, custom group or scene opens
    // in several panes. GUI thread.
    void DoubleClick(QTreeWidgetItem* node);
    void PlayHost(TRemoteHost* host);
    void PlayFavorite(TFavorite* favorite);
    void PlayScene(TScene* scene);
    // The layout for k needed panes (only grows, up to 16). GUI thread.
    void ChooseLayoutFor(int k);

    // Tree context menus: prepared for node (may be nil), then shown. GUI thread.
    void PrepareMenu(int which, QTreeWidgetItem* node);
    // Adds the device tree's selected host or channel to a group. GUI thread.
    void AddToPreviewGroupMenu(const std::string& groupId);
    void AddToFavoriteMenu(const std::string& groupId);

    // Preview-group tours: panes (indexes) join the group's tour. GUI thread.
    void SyncTours();
    void StartTour(const std::string& groupId, const std::vector<int>& panes, bool log);
    void StopTour(const std::string& groupId);
    // The pane menu's tour items, adding the selected pane's channel to a
    // preview group and saving a scene. GUI thread.
    void StartTourMenu(const std::string& groupId);
    void AddPaneToPreviewGroup(const std::string& groupId);
    void SaveScene();

    // Fills the search box with the current tree's nodes whose pinyin
    // initials contain text; returns the number of entries. GUI thread.
    int Search(const QString& text);
    // Selects the node of search entry index and expands its ancestors. GUI thread.
    void ChooseSearchItem(int index);
    // Selects a node the search found (a QTreeWidgetItem of the current tree). GUI thread.
    void ChooseSearchNode(void* node);
    // Typing in the search box. GUI thread.
    void SearchTextChanged(const QString& text);

protected:
    // Down or Up in the search box while its list is closed; presses, moves
    // and painting on a tree's viewport. GUI thread.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Fills the five trees from the lists.
    void Fill();
    // Whether the operator holds right (a TCompetenceList right) on a
    // channel of a tree node, which no pane may show yet.
    bool CanChannel(int right, const std::string& channelId);
    bool SearchKey(QEvent* event);
    // The tree whose viewport watched is; -1 for none.
    int TreeOf(const QObject* watched) const;
    bool TreeEvent(int which, QEvent* event);
    // A mouse press on tree which: selects the node, opens the menu on the
    // right button.
    void Press(int which, QMouseEvent* mouse);
    // True while the button of a double click is still held: the node must
    // not be dragged.
    bool HoldsDoubleClick(QMouseEvent* mouse) const;
    // Paints the hint over the tree; false when it has none.
    bool PaintHint(QWidget* viewport, QEvent* paint);
    // Opens the list of matches with its first (or last) entry highlighted. GUI thread.
    void OpenMatches(bool first);
    void BuildDeviceMenu(QWidget* owner);
    void BuildPreviewMenu(QWidget* owner);
    void BuildFavoriteMenu(QWidget* owner);
    void BuildSceneMenu(QWidget* owner);
    void PrepareDeviceMenu(QTreeWidgetItem* node);
    void ToggleTour();
    void DeleteNode(int which);
    void ArmNode(bool on);
    void HostTalk();
    void PaintHints();

    TPublicInfo& info_;
    TRTVContextList& panes_;
    TRTVTour& tours_;
    TRealPlayDialogs& dialogs_;
    const Question& ask_;
    std::unique_ptr<TMyTree> trees_[TreeCount];
    QMenu* menus_[TreeCount] = {};
    QTreeWidget* current_ = nullptr;
    QComboBox* search_ = nullptr;
    QCompleter* matches_ = nullptr;
    bool doubleClicked_ = false;
    uint32_t lastRefresh_ = 0;
};

}  // namespace Client
