#pragma once
// The live-view module page: the live area with its 36 panes, the bottom bar
// with the alarm button, the ten layout buttons and the full-screen button,
// the alarm strip, and the side panel with five channel trees (frequently
// used, devices, custom groups, preview groups, scenes) above the PTZ,
// picture and cruise pages. The video logic lives in the pane list; the
// window lays it out, refreshes the tag bars and tours every 500 ms and
// turns tree, menu and key actions into pane commands.
//
// GUI thread only.

#include "client/liveview/Unit_Handler_AlarmStrip.h"
#include "client/liveview/Unit_Handler_PTZPanel.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/liveview/Unit_Handler_RTVTour.h"
#include "client/liveview/Unit_Handler_RealPlayDialogs.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QCompleter;
class QSlider;
class QMouseEvent;
class QAction;
class QMenu;
class QTimer;
class QToolButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QStackedWidget;
class QWidget;

namespace Client {

class TPictureSliders;

class TPublicInfo;
class TRemoteHost;
class TFavorite;
class TScene;
class TPreviewGroup;

class TForm_RealPlay : public QWidget {
    Q_OBJECT
public:
    // The five trees, in the order the window creates them.
    enum TreeIndex { TreeOftenUse, TreeRemote, TreeSelfDefine, TreePreview, TreeScene, TreeCount };
    // Tab numbers: 11..13 tree pages, 21..23 control pages, 31..33 device sub-tabs.
    static constexpr int kTabs[9] = {11, 12, 13, 21, 22, 23, 31, 32, 33};

    explicit TForm_RealPlay(TPublicInfo& info, QWidget* parent = nullptr);
    ~TForm_RealPlay() override;

    TRTVContextList& Panes() { return *panes_; }
    TRTVTour& Tours() { return tours_; }
    TPTZPanel& PTZ() { return *ptz_; }
    TMyTree& Tree(int which) { return *trees_[which]; }
    // The tree the search box searches (set by the tabs).
    QTreeWidget* CurrentTree() { return currentTree_; }
    // The dialogs the menus open; the application fills them.
    TRealPlayDialogs Dialogs;

    // The first showing (runs once): trees, start layout, tags, tree page,
    // preset box and cruise grid, and the channels of the last exit.
    void FormShow();
    // The alarm strip's tick: new queue entries into the grid, old ones out.
    void AlarmTick();
    void AlarmTickAt(std::time_t now);
    // The strip's deal button and double click on the selected alarm.
    void AlarmDealClick();
    // A layout button: nothing when n panes are shown already.
    void SetLayout(int n);
    // The layout for k needed panes (only grows, up to 16).
    void ChooseLayoutFor(int k);
    // Clears and rebuilds the five trees (the model-changed message).
    void RebuildTrees();
    // Shows the selected pane's channel in the device tree (pane-selected message).
    void PaneSelected();
    // A click on tab 11..33.
    void ClickTab(int tab);
    bool TabActive(int tab);
    void ToggleControlPanel();
    void ToggleAlarmStrip();
    // Fills the search box with the current tree's nodes whose pinyin
    // initials contain text; returns the number of entries.
    int Search(const QString& text);
    // Selects the node of search entry index and expands its ancestors.
    void ChooseSearchItem(int index);
    // Selects a node the search found (a QTreeWidgetItem of the current tree).
    void ChooseSearchNode(void* node);
    // A double click on a tree node: a channel goes to the selected pane
    // (the next pane becomes selected), a host, custom group or scene opens
    // in several panes.
    void TreeDoubleClick(QTreeWidgetItem* node);
    void PlayHost(TRemoteHost* host);
    void PlayFavorite(TFavorite* favorite);
    void PlayScene(TScene* scene);
    // Tree context menus: prepared for node (may be nil), then shown.
    QMenu* TreeMenu(int which) { return treeMenus_[which]; }
    void PrepareTreeMenu(int which, QTreeWidgetItem* node);
    // Adds the device tree's selected host or channel to a group.
    void AddToPreviewGroupMenu(const std::string& groupId);
    void AddToFavoriteMenu(const std::string& groupId);
    // Preview-group tours: panes (indexes) join the group's tour.
    void StartTour(const std::string& groupId, const std::vector<int>& panes, bool log);
    void StopTour(const std::string& groupId);
    // The pane menu's tour items and scene save.
    void StartTourMenu(const std::string& groupId);
    void AddToPreviewGroup(const std::string& groupId);
    void SaveScene();
    // The status tick: tag bars, sliders, tree states, tours, hints.
    void SignalTick();
    void SignalTickAt(uint32_t now);
    // Live full screen on and off ("全屏", Ctrl+0, the full-screen button).
    void FullScreenClick();
    // Hides or restores the side panel, the bottom bar and the alarm strip.
    void SetFullScreenLayout(bool on);
    // Enters or leaves full screen (the main window leaves it on Escape).
    void SetFullScreen(bool on);
    void StopTimers();

    // Pane menu: captions, enabled and shown items from the selected pane
    // (run before the menu opens); items are found by object name.
    void PreparePaneMenu();
    QMenu* PaneMenu() { return paneMenu_; }
    // Hot keys on the selected pane; true when the key was one of them.
    bool HotKeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool HotKeyUp(int key);
    // Asks an OK/Cancel question (title, text; tests answer it).
    std::function<bool(const std::string&, const std::string&)> Ask;
    // The chat port of the service host.
    int ChatPort = 43434;

signals:
    // Full screen changed (the main window hides its own bars).
    void FullScreenChanged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildSidePanel(QWidget* side);
    void BuildTreeArea(QWidget* area);
    QTreeWidget* NewTree(QWidget* parent, const char* name, int which);
    void BuildTreeMenus();
    void BuildPaneMenu();
    void BuildAlarmStrip(QWidget* strip);
    // The status column from the strip's rows.
    void ShowAlarmStatus();
    void BuildControlPanel(QWidget* control);
    void BuildPTZPage(QWidget* page);
    void BuildPicturePage(QWidget* page);
    void BuildCruisePage(QWidget* page);
    void BuildBottomBar(QWidget* bar);
    void LoadTrees();
    void ExpandFirstNodes();
    void TreePress(int which, QMouseEvent* mouse);
    QAction* Item(const char* name);
    TRTVContext* Pane();
    bool CanOnPane(int right);
    bool CanChannel(int right, const std::string& channelId);
    void CloseSelected();
    void ChangeCodeType();
    void SetAspect(int mode);
    void ToggleAllTags();
    void RecordToVODClick();
    void ManualAlarm();
    void SendChatMessage();
    void DeleteNode(int which);
    void ArmNode(bool on);
    void HostTalk();
    void SyncTours();
    void SyncSliders(uint32_t now);
    void PresetClick(int kind);
    void FillPresetBox();
    void PresetNames();
    void PaintHints();

    TPublicInfo& info_;
    std::unique_ptr<TRTVContextList> panes_;
    TRTVTour tours_;
    std::unique_ptr<TPTZPanel> ptz_;
    TAlarmStrip alarmStrip_;
    std::unique_ptr<TMyTree> trees_[TreeCount];
    QMenu* treeMenus_[TreeCount] = {};
    QTreeWidget* currentTree_ = nullptr;
    QTreeWidgetItem* nodeUnderMouse_ = nullptr;
    bool treeDblClick_ = false;
    uint32_t lastTreeRefresh_ = 0;
    bool shownOnce_ = false;
    bool wasMaximized_ = false;
    QStackedWidget* treePages_ = nullptr;
    QStackedWidget* devicePages_ = nullptr;
    QStackedWidget* controlPages_ = nullptr;
    QWidget* controlPanel_ = nullptr;
    QWidget* alarmPanel_ = nullptr;
    QTableWidget* alarmGrid_ = nullptr;
    QTableWidget* cruiseGrid_ = nullptr;
    QComboBox* presetBox_ = nullptr;
    QSlider* sliders_[5] = {};
    TPictureSliders* pictureSliders_ = nullptr;
    bool ticking_ = false;
    QWidget* sidePanel_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    QWidget* playArea_ = nullptr;
    QWidget* liveArea_ = nullptr;
    QComboBox* search_ = nullptr;
    QCompleter* searchList_ = nullptr;
    QMenu* paneMenu_ = nullptr;
    QTimer* signalTimer_ = nullptr;
    QTimer* alarmTimer_ = nullptr;
};

}  // namespace Client
