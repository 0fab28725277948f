#pragma once
// The map module page: a branch's map picture with its branch and channel
// icons and nine video panes over it, the device tree, and a control panel
// (pan-tilt, picture, cruise) for the selected pane. The bottom bar enters
// and leaves edit mode, zooms the picture and picks one of four screen
// modes. The picture and its icons belong to TMapImageList, the panes to
// TRTVContextList_Map; this window wires them together and to the operator.
//
// GUI thread only, except PlayAlarmChannel (the alarm actor's thread).

#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/map/Unit_Handler_MapImageList.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QComboBox;
class QDialog;
class QKeyEvent;
class QLabel;
class QMenu;
class QSlider;
class QStackedWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace Client {

class TPublicInfo;
class TMyTree;
class TPictureSliders;
class TRemoteChannel;

class TForm_Map : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlHeight = 264;
    static constexpr int kStripHeight = 8;
    static constexpr const char* kNoMapForBranch = "此分支没有配置地图";

    explicit TForm_Map(TPublicInfo& info, QWidget* parent = nullptr);
    ~TForm_Map() override;

    TRTVContextList_Map& Panes() { return *panes_; }
    TMapImageList& Images() { return *images_; }
    TMyTree& Tree() { return *tree_; }
    QTreeWidget* TreeView() const { return RzTreeView_Remote; }
    QMenu* PaneMenu() const { return PopupMenu_IN; }
    QMenu* MapMenu() const { return PopupMenu_Map; }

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
    void PlayResize();
    void ToggleEditMode();
    bool EditMode() const;
    void ZoomIn();
    void ZoomOut();
    // Tree gestures on a node (drags start in the tree view itself).
    void TreePress(QTreeWidgetItem* node);
    void TreeDoubleClick(QTreeWidgetItem* node);
    void ToggleControlPanel();
    // The 500 ms refresh of the panes, the sliders and the tree.
    void SignalTick();
    // Rebuilds the tree and reloads the current map (the lists changed).
    void RefreshForms();

    // Map and icon menus of edit mode.
    void PrepareMapMenu();
    void AddMap();
    void DeleteMap();
    void AddBranchIcon();
    void AddChannelIcon();
    void DeleteIcon();
    void RelateIcon();

    // Pane menu and control panel on the selected pane.
    void PreparePaneMenu();
    void ShowPage(int page);
    int CurrentPage() const { return currentPage_; }
    // The direction of a press on the 120 x 120 pad; -1 outside its ring.
    static int PadDirectionAt(int x, int y);
    void PadPress(int x, int y);
    void PadRelease();
    void LensPress(int kind);
    void LensRelease(int kind);
    void SetSpeed(int speed);
    void PresetDropDown();
    void PresetAdd();
    void PresetDelete();
    void PresetGoto();
    void SliderPress();
    void PictureSliderRelease();
    void SoundSliderRelease();
    void SetDefaultPicture();
    void RefreshSliders(uint32_t now);
    void CruiseStart();
    void CruiseStop();
    void CruiseSettings();
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    bool FormKeyUp(int key);

    QAction* MenuItem(const char* name) const;

    // Runs a dialog modally; true on OK (tests answer dialogs through it).
    std::function<bool(QDialog&)> RunDialog;
    // Asks a question (title, text); true unless cancelled (tests answer it).
    std::function<bool(const QString&, const QString&)> Ask;
    // The pop-up for errors and notes (text, type); tests record them.
    std::function<void(const std::string&, int)> Notify;

    int PTZSpeed = 5;
    int PadDirection = -1;
    bool SliderDragging = false;
    bool TreeDblClicked = false;
    uint32_t LastTreeRefresh = 0;
    bool Shown = false;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A hot key of the map window, taken before the widget it was sent to.
    bool HotKey(QKeyEvent* key);
    bool event(QEvent* event) override;

private:
    // Sends the icons of the map shown (edit mode keeps them until then).
    void SaveIcons();
    void BuildBottomBar(QWidget* bar);
    void BuildSidePanel(QWidget* side);
    void BuildPtzPage(QWidget* page);
    void BuildPicturePage(QWidget* page);
    void BuildCruisePage(QWidget* page);
    void BuildMenus();
    void WirePanes();
    void ShowScreenButtons(bool show);
    TRTVContext_Map* PlayingPane();
    bool CanOnPane(int right);
    void ChangeCodeType();
    void ClosePane();
    void RecordToVOD();
    void SetAspect(int mode);
    void ToggleAllTags();
    void PlayOnIdlePane(const TRemoteChannel& channel);

    TPublicInfo& info_;
    std::unique_ptr<TRTVContextList_Map> panes_;
    std::unique_ptr<TMapImageList> images_;
    std::unique_ptr<TMyTree> tree_;
    bool ticking_ = false;
    int currentPage_ = 0;
    bool controlCollapsed_ = false;

public:
    QTreeWidget* RzTreeView_Remote = nullptr;
    QWidget* RzPanel8 = nullptr;
    QToolButton* Image_Map_Up = nullptr;
    QStackedWidget* RzPanel14 = nullptr;
    QToolButton* Image_Tab[3] = {};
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
