#pragma once
// The map module page: a branch's map picture with its branch and channel
// icons and nine video panes over it, the device tree, and a control panel
// (pan-tilt, picture, cruise) for the selected pane. The bottom bar enters
// and leaves edit mode, zooms the picture and picks one of four screen
// modes. The window builds the widgets and routes their signals: the
// picture and its icons belong to TMapImageList, the panes to
// TRTVContextList_Map, edit mode to TMapEditor, the tree and the alarms'
// way onto the map to TMapNavigator, the control panel and the hot keys
// to TMapPTZPanel, the pane menu to TMapPaneMenu.
//
// GUI thread only, except PlayAlarmChannel (the alarm actor's thread).

#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_MapEditor.h"
#include "client/map/Unit_Handler_MapImageList.h"
#include "client/map/Unit_Handler_MapNavigator.h"
#include "client/map/Unit_Handler_MapPTZPanel.h"
#include "client/map/Unit_Handler_MapPaneMenu.h"
#include "client/map/Unit_Handler_MapPrompts.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QDialog;
class QLabel;
class QMenu;
class QSlider;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace Client {

class TPublicInfo;
class TMyTree;
class TPictureSliders;
class TRemoteChannel;

class TForm_Map : public QWidget {
    Q_OBJECT
    // First: the handlers and the hooks below refer to it.
    TMapPrompts prompts_;

public:
    static constexpr int kControlHeight = 264;
    static constexpr int kStripHeight = 8;
    // The control panel's pages.
    enum Page { PTZPage, PicturePage, CruisePage, PageCount };

    explicit TForm_Map(TPublicInfo& info, QWidget* parent = nullptr);
    ~TForm_Map() override;

    TRTVContextList_Map& Panes() { return *panes_; }
    TMapImageList& Images() { return *images_; }
    TMapEditor& Editor() { return *editor_; }
    TMapNavigator& Navigator() { return *navigator_; }
    TMapPTZPanel& PTZ() { return *ptz_; }
    TMapPaneMenu& PaneActions() { return *paneMenu_; }
    QTreeWidget* TreeView() const { return RzTreeView_Remote; }
    QMenu* PaneMenu() const { return PopupMenu_IN; }
    QMenu* MapMenu() const { return PopupMenu_Map; }
    QAction* MenuItem(const char* name) const;

    // The alarm actor's way onto the map: the map carrying the channel's
    // icon is shown and the channel plays in the first idle pane. False
    // when no pane was idle; true when the map window is not shown.
    static bool PlayAlarmChannel(TPublicInfo& info, const TRemoteChannel& channel);

    // The first showing's work (tree, first map, screen mode 9, pages).
    void FirstShow();
    void StopTimers();
    // Screen modes as by their buttons: 0, 5 (column at the right edge
    // when is5H, else a row along the bottom) or 9.
    void SetScreen(int screenCount, bool is5H = false);
    bool EditMode() const { return editor_->Editing(); }
    void ShowPage(Page page);
    void ToggleControlPanel();
    // The 500 ms refresh of the panes, the sliders and the tree.
    void SignalTick();

    // The handlers' dialogs, questions and pop-ups (tests answer them here).
    std::function<bool(QDialog&)>& RunDialog = prompts_.RunDialog;
    std::function<bool(const QString&, const QString&)>& Ask = prompts_.Ask;
    std::function<void(const std::string&, int)>& Notify = prompts_.Notify;

    bool Shown = false;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildBottomBar(QWidget* bar);
    void BuildSidePanel(QWidget* side);
    void BuildPtzPage(QWidget* page);
    void BuildPicturePage(QWidget* page);
    void BuildCruisePage(QWidget* page);
    void BuildPaneMenu();
    void BuildMapMenus();

    TPublicInfo& info_;
    std::unique_ptr<TRTVContextList_Map> panes_;
    std::unique_ptr<TMapImageList> images_;
    std::unique_ptr<TMyTree> tree_;
    std::unique_ptr<TMapEditor> editor_;
    std::unique_ptr<TMapNavigator> navigator_;
    std::unique_ptr<TMapPTZPanel> ptz_;
    std::unique_ptr<TMapPaneMenu> paneMenu_;
    bool ticking_ = false;
    bool controlCollapsed_ = false;

public:
    QTreeWidget* RzTreeView_Remote = nullptr;
    QWidget* RzPanel8 = nullptr;
    QToolButton* Image_Map_Up = nullptr;
    QStackedWidget* RzPanel14 = nullptr;
    QToolButton* Image_Tab[PageCount] = {};
    QWidget* RzPanel_RTV = nullptr;
    QLabel* Image_Map = nullptr;
    QToolButton* RzBmpButton_Edit = nullptr;
    QToolButton* RzBmpButton_Big = nullptr;
    QToolButton* RzBmpButton_Small = nullptr;
    QToolButton* RzBmpButton_AddMap = nullptr;
    QToolButton* RzBmpButton_DelMap = nullptr;
    QToolButton* Image_Screen[4] = {};
    QLabel* Image_Direction = nullptr;
    QSlider* RzTrackBar_CtrlSpeed = nullptr;
    QComboBox* RzComboBox_PreviewNode = nullptr;
    QSlider* RzTrackBar_Bright = nullptr;
    QSlider* RzTrackBar_Contrast = nullptr;
    QSlider* RzTrackBar_Saturation = nullptr;
    QSlider* RzTrackBar_Hue = nullptr;
    QSlider* RzTrackBar_Sound = nullptr;
    TPictureSliders* pictureSliders_ = nullptr;
    QTableWidget* ctGrid_Cruise = nullptr;
    QMenu* PopupMenu_IN = nullptr;
    QMenu* PopupMenu_Map = nullptr;
    QMenu* PopupMenu_MapImage = nullptr;
    QMenu* Menu_Resolution = nullptr;
    QTimer* Timer_Signal = nullptr;
};

}  // namespace Client
