#pragma once
// The live-view module page: the live area with its 36 panes, the bottom bar
// with the alarm button, the ten layout buttons and the full-screen button,
// the alarm strip, and the side panel with five channel trees (frequently
// used, devices, custom groups, preview groups, scenes) above the PTZ,
// picture and cruise pages. The video logic lives in the pane list, the
// trees' in TRealPlayTrees, the pane menu's in TRealPlayPaneMenu, the hot
// keys' in TRealPlayKeys and full screen in TRealPlayFullScreen; the window
// lays them out, routes their events and refreshes the tag bars and tours
// every 500 ms.
//
// GUI thread only.

#include "client/liveview/Unit_Handler_AlarmStrip.h"
#include "client/liveview/Unit_Handler_PTZPanel.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/liveview/Unit_Handler_RTVTour.h"
#include "client/liveview/Unit_Handler_RealPlayControlPages.h"
#include "client/liveview/Unit_Handler_RealPlayDialogs.h"
#include "client/liveview/Unit_Handler_RealPlayFullScreen.h"
#include "client/liveview/Unit_Handler_RealPlayKeys.h"
#include "client/liveview/Unit_Handler_RealPlayPaneMenu.h"
#include "client/liveview/Unit_Handler_RealPlayTrees.h"

#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QMenu;
class QTimer;
class QTreeWidget;
class QStackedWidget;
class QWidget;

namespace Client {

class TPublicInfo;

class TForm_RealPlay : public QWidget {
    Q_OBJECT
public:
    // The five trees, in the order the window creates them.
    using enum TRealPlayTrees::TreeIndex;
    // Tab numbers: 11..13 tree pages, 21..23 control pages, 31..33 device sub-tabs.
    static constexpr int kTabs[9] = {11, 12, 13, 21, 22, 23, 31, 32, 33};

    explicit TForm_RealPlay(TPublicInfo& info, QWidget* parent = nullptr);
    ~TForm_RealPlay() override;

    TRTVContextList& Panes() { return *panes_; }
    TRTVTour& Tours() { return tours_; }
    TPTZPanel& PTZ() { return *ptz_; }
    TAlarmStrip& AlarmStrip() { return alarmStrip_; }
    // The five trees, their menus and the search box.
    TRealPlayTrees& Trees() { return trees_; }
    QMenu* TreeMenu(int which) { return trees_.Menu(which); }
    TRealPlayPaneMenu& PaneMenu() { return paneMenu_; }
    TRealPlayKeys& Keys() { return keys_; }
    TRealPlayFullScreen& FullScreen() { return fullScreen_; }
    // The dialogs the menus open; the application fills them.
    TRealPlayDialogs Dialogs;

    // The first showing (runs once): trees, start layout, tags, tree page,
    // preset box and cruise grid, and the channels of the last exit.
    void FormShow();
    // A layout button: nothing when n panes are shown already.
    void SetLayout(int n);
    // Shows the selected pane's channel in the device tree (pane-selected message).
    void PaneSelected();
    // A click on tab 11..33.
    void ClickTab(int tab);
    bool TabActive(int tab);
    void ToggleControlPanel();
    void ToggleAlarmStrip();
    // The status tick: tag bars, sliders, tree states, tours, hints.
    void SignalTick();
    void SignalTickAt(uint32_t now);
    void StopTimers();

    // Asks an OK/Cancel question (title, text; tests answer it).
    std::function<bool(const std::string&, const std::string&)> Ask;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildSidePanel(QWidget* side);
    void BuildTreeArea(QWidget* area);
    QTreeWidget* NewTree(QWidget* parent, const char* name, int which);
    void BuildAlarmStrip(QWidget* strip);
    void BuildControlPanel(QWidget* control);
    void BuildPTZPage(QWidget* page, TRealPlayPageWidgets& widgets);
    void BuildPicturePage(QWidget* page, TRealPlayPageWidgets& widgets);
    void BuildCruisePage(QWidget* page, TRealPlayPageWidgets& widgets);
    void BuildBottomBar(QWidget* bar);
    // Hides or restores the side panel, the bottom bar and the alarm strip.
    void SetFullScreenLayout(bool on);

    TPublicInfo& info_;
    std::unique_ptr<TRTVContextList> panes_;
    TRTVTour tours_;
    std::unique_ptr<TPTZPanel> ptz_;
    TAlarmStrip alarmStrip_;
    TRealPlayTrees trees_;
    TRealPlayPaneMenu paneMenu_;
    TRealPlayKeys keys_;
    TRealPlayFullScreen fullScreen_;
    TRealPlayControlPages pages_;
    bool shownOnce_ = false;
    QStackedWidget* treePages_ = nullptr;
    QStackedWidget* devicePages_ = nullptr;
    QStackedWidget* controlPages_ = nullptr;
    QWidget* controlPanel_ = nullptr;
    QWidget* alarmPanel_ = nullptr;
    QComboBox* presetBox_ = nullptr;
    bool ticking_ = false;
    QWidget* sidePanel_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    QWidget* playArea_ = nullptr;
    QWidget* liveArea_ = nullptr;
    QComboBox* search_ = nullptr;
    QTimer* signalTimer_ = nullptr;
    QTimer* alarmTimer_ = nullptr;
};

}  // namespace Client
