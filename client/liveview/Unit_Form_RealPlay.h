#pragma once
// The live-view module page: the live area with its 36 panes, the bottom bar
// with the ten layout buttons and the full-screen button, and the side
// panel with the channel tree and its search box. The video logic lives in
// the pane list; the window lays it out, refreshes the tag bars every
// 500 ms and hands tree drops to the panes.
//
// GUI thread only.

#include "client/liveview/Unit_Handler_AlarmStrip.h"
#include "client/liveview/Unit_Handler_PTZPanel.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/liveview/Unit_Handler_RTVTour.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QAction;
class QMenu;
class QTimer;
class QToolButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace Client {

class TPublicInfo;

class TForm_RealPlay : public QWidget {
    Q_OBJECT
public:
    // Tree node kinds (the node's state index).
    enum NodeKind { NodeBranch = 1, NodeRecorder = 2, NodeChannel = 3 };
    static constexpr int kNodeKindRole = Qt::UserRole;  // same roles as the panes read
    static constexpr int kNodeIdRole = Qt::UserRole + 1;

    explicit TForm_RealPlay(TPublicInfo& info, QWidget* parent = nullptr);
    ~TForm_RealPlay() override;

    TRTVContextList& Panes() { return *panes_; }
    TRTVTour& Tours() { return tours_; }
    TPTZPanel& PTZ() { return *ptz_; }
    // The alarm strip's tick: new queue entries into the grid, old ones out.
    void AlarmTick();
    void AlarmTickAt(std::time_t now);
    // Lays the panes out in the layout of n panes and marks its button.
    void SetLayout(int n);
    // Rebuilds the device tree from the branch, recorder and channel lists.
    void LoadRemoteTree();
    // Fills the search box with the current tree's nodes whose pinyin
    // initials contain text; returns the number of entries.
    int Search(const QString& text);
    // Selects the node of search entry index and expands its ancestors.
    void ChooseSearchItem(int index);
    // Plays the channel of a tree node in the selected pane (as a drop).
    void PlayNode(QTreeWidgetItem* node);
    // The status tick: every pane's tag bar, then the tours (now: the tick count).
    void SignalTick();
    void SignalTickAt(uint32_t now);
    // Live full screen on and off (the window fills the screen without its
    // side panel and bottom bar).
    void SetFullScreen(bool on);
    void StopTimers();

    // Pane menu: captions, enabled and shown items from the selected pane
    // (run before the menu opens); items are found by object name.
    void PreparePaneMenu();
    QMenu* PaneMenu() { return paneMenu_; }
    // Hot keys on the selected pane; true when the key was one of them.
    bool HotKeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool HotKeyUp(int key);
    // Asks a yes/no question (tests answer it).
    std::function<bool(const std::string&)> Ask;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // First show: the start layout, then the channels of the last exit.
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool firstShown_ = false;
    void BuildSidePanel(QWidget* side);
    void BuildPaneMenu();
    void BuildAlarmStrip(QWidget* strip);
    void BuildControlPanel(QWidget* control);
    QAction* Item(const char* name);
    TRTVContext* Pane();
    bool CanOnPane(int right);
    void CloseSelected();
    void ChangeCodeType();
    void SetAspect(int mode);
    void ToggleAllTags();
    void BuildBottomBar(QWidget* bar);

    TPublicInfo& info_;
    std::unique_ptr<TRTVContextList> panes_;
    TRTVTour tours_;
    std::unique_ptr<TPTZPanel> ptz_;
    TAlarmStrip alarmStrip_;
    QWidget* alarmPanel_ = nullptr;
    QTableWidget* alarmGrid_ = nullptr;
    bool ticking_ = false;
    QWidget* sidePanel_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    QWidget* playArea_ = nullptr;
    QWidget* liveArea_ = nullptr;
    QComboBox* search_ = nullptr;
    QTreeWidget* remoteTree_ = nullptr;
    QMenu* paneMenu_ = nullptr;
    QTimer* signalTimer_ = nullptr;
    QTimer* alarmTimer_ = nullptr;
};

}  // namespace Client
