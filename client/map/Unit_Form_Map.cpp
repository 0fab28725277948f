/*
 * Assembles the map page and forwards what the user does on it. The constructor creates the
 * handlers, builds the bars, pages and menus, and only then gives the handlers the widgets they
 * work on. Clicks run through lambdas to the handlers, while mouse events on the tree, the video
 * area and the direction pad come in through eventFilter. Loading waits for the first showing; a
 * timer started in the constructor refreshes panes, sliders and tree states. Alarms enter through
 * the static PlayAlarmChannel, which finds the window by a guarded pointer and moves its work to
 * the window's thread.
 */
#include "client/map/Unit_Form_Map.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/Unit_Handler_WindowMessage.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/widgets/Unit_Form_CommonDialog.h"
#include "client/widgets/Unit_Handler_KeyFirst.h"
#include "client/widgets/Unit_Handler_MyTree.h"
#include "client/widgets/Unit_Handler_PTZPictures.h"
#include "client/widgets/Unit_Handler_PictureSliders.h"
#include "zorvik/base/ErrorText.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace Client {

namespace {

// The map window that the alarm actor reaches; one per client.
QPointer<TForm_Map>& CurrentMapWindow() {
    // A QPointer turns null by itself when the window is destroyed, so a later alarm finds no
    // window instead of a dangling pointer.
    static QPointer<TForm_Map> window;
    return window;
}

constexpr int kMapModule = 3;

QToolButton* Button(QWidget* parent, const char* name, const char* text, const char* hint = nullptr) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(text));
    // Only a null hint falls back to the caption. An empty one, as Image_Map_Up passes, leaves the
    // button without a tooltip.
    button->setToolTip(QString::fromUtf8(hint ? hint : text));
    return button;
}

QWidget* Colored(QWidget* parent, const char* name, const char* colour) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    // The selector names the object, so the colour stays on this panel; without it the child
    // widgets would take the background too. The name must be the object name set above.
    panel->setStyleSheet(QString("QWidget#%1{background-color:%2;}").arg(name, colour));
    panel->setAttribute(Qt::WA_StyledBackground);
    return panel;
}

QSlider* Slider(QWidget* parent, const char* name, const char* hint, int position) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(name);
    slider->setRange(0, 100);
    slider->setValue(position);
    slider->setToolTip(QString::fromUtf8(hint));
    return slider;
}

}  // namespace

// Members are built in the order the header declares them, whatever the order of this list.
// panes_, images_ and tree_ must stay declared ahead of editor_ and navigator_, and editor_ ahead
// of navigator_, because the later ones dereference the earlier pointers here.
TForm_Map::TForm_Map(TPublicInfo& info, QWidget* parent)
    : QWidget(parent),
      info_(info),
      panes_(std::make_unique<TRTVContextList_Map>(info)),
      images_(std::make_unique<TMapImageList>(info)),
      tree_(std::make_unique<TMyTree>(info)),
      editor_(std::make_unique<TMapEditor>(info, *images_, *panes_, prompts_)),
      navigator_(std::make_unique<TMapNavigator>(info, prompts_, *tree_, *images_, *editor_, *panes_)),
      ptz_(std::make_unique<TMapPTZPanel>(info, prompts_, *panes_)) {
    setObjectName("TForm_Map");
    setAttribute(Qt::WA_StyledBackground);
    resize(922, 658);
    prompts_.Owner = this;
    // RunDialog, Ask and Notify are references into prompts_, the object the handlers were given,
    // so filling them here also fills the handlers' hooks.
    RunDialog = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    Ask = [this](const QString& title, const QString& text) {
        // Every answer other than kCancel counts as agreement.
        return ShowCommonDialog(this, title, text) != TForm_CommonDialog::kCancel;
    };
    Notify = [](const std::string& text, int type) { Lib::ShowMsnMessage(text, type); };

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* play = Colored(this, "RzPanel_Play", "#808080");
    auto* column = new QVBoxLayout(play);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    RzPanel_RTV = Colored(play, "RzPanel_RTV", "#808080");
    // From here on eventFilter runs for the area, even for the event that announces Image_Map as
    // its new child, at a time when the tree does not exist yet.
    RzPanel_RTV->installEventFilter(this);
    Image_Map = new QLabel(RzPanel_RTV);
    Image_Map->setObjectName("Image_Map");
    column->addWidget(RzPanel_RTV, 1);
    auto* bar = Colored(play, "RzPanel_Botton", "#7E7E7E");
    bar->setFixedHeight(55);
    column->addWidget(bar);
    BuildBottomBar(bar);
    row->addWidget(play, 1);
    auto* side = Colored(this, "RzPanel1", "#8F979A");
    // The 9 pixel margin, a 205 wide page with its frame of 1 on each side and the 20 wide tabs
    // need 236 of these 240.
    side->setFixedWidth(240);
    row->addWidget(side);
    BuildSidePanel(side);
    BuildPaneMenu();
    BuildMapMenus();
    // The widget and menu members are null until the Build calls above have run, so the hand-overs
    // to the handlers have to stay below them.
    editor_->SetBar(
        {RzBmpButton_Edit,
         RzBmpButton_AddMap,
         RzBmpButton_DelMap,
         {RzBmpButton_Big, RzBmpButton_Small, Image_Screen[0], Image_Screen[1], Image_Screen[2], Image_Screen[3]}});

    tree_->TreeView = RzTreeView_Remote;
    ptz_->SetWidgets({Image_Direction, RzComboBox_PreviewNode, pictureSliders_, RzTrackBar_Sound, ctGrid_Cruise});
    panes_->Init(RzPanel_RTV, PopupMenu_IN);
    images_->Init(RzPanel_RTV, Image_Map, PopupMenu_MapImage, PopupMenu_Map);
    // Notify is looked up when an error occurs, so a replacement set after construction gets these
    // messages too.
    images_->ShowError = [this](const std::string& text) { Notify(text, 2); };
    panes_->HookReports();
    new TKeyFirst(this, [this](QKeyEvent* key) { return ptz_->HotKey(key); });

    Timer_Signal = new QTimer(this);
    Timer_Signal->setInterval(500);
    connect(Timer_Signal, &QTimer::timeout, this, &TForm_Map::SignalTick);
    Timer_Signal->start();
    // Made reachable last, when widgets and handlers are complete, so that neither a window
    // message nor an alarm meets a half-built page.
    info_.Windows.Set(TWindowTargets::Map, this);
    CurrentMapWindow() = this;
}

// Takes the window out of the message targets first, then unhooks the reports before stopping the
// panes, so that stopping them does not report into a window being torn down. The handlers are
// destroyed after this body in reverse order of declaration, paneMenu_ first and panes_ last. The
// child widgets go later still, in QWidget's destructor, so the handlers' widget pointers hold
// until then.
TForm_Map::~TForm_Map() {
    info_.Windows.Clear(TWindowTargets::Map, this);
    panes_->UnhookReports();
    panes_->StopAll();
}

void TForm_Map::BuildBottomBar(QWidget* bar) {
    RzBmpButton_Edit = Button(bar, "RzBmpButton_Edit", "地图编辑");
    RzBmpButton_Edit->setGeometry(24, 18, 76, 18);
    RzBmpButton_Big = Button(bar, "RzBmpButton_Big", "放大", "地图放大");
    RzBmpButton_Big->setGeometry(126, 13, 36, 29);
    RzBmpButton_Small = Button(bar, "RzBmpButton_Small", "缩小", "地图缩小");
    RzBmpButton_Small->setGeometry(182, 13, 36, 29);
    RzBmpButton_AddMap = Button(bar, "RzBmpButton_AddMap", "添加地图");
    RzBmpButton_AddMap->setGeometry(238, 18, 76, 18);
    // Adding and deleting start out hidden; SetBar hands both buttons to the editor together with
    // the edit button.
    RzBmpButton_AddMap->hide();
    RzBmpButton_DelMap = Button(bar, "RzBmpButton_DelMap", "删除地图");
    RzBmpButton_DelMap->setGeometry(334, 18, 76, 18);
    RzBmpButton_DelMap->hide();
    connect(RzBmpButton_Edit, &QToolButton::clicked, this, [this] { editor_->Toggle(); });
    connect(RzBmpButton_Big, &QToolButton::clicked, this, [this] { images_->ZoomIn(); });
    connect(RzBmpButton_Small, &QToolButton::clicked, this, [this] { images_->ZoomOut(); });
    connect(RzBmpButton_AddMap, &QToolButton::clicked, this, [this] { editor_->AddMapButton(); });
    connect(RzBmpButton_DelMap, &QToolButton::clicked, this, [this] { editor_->DeleteMapButton(); });
    // The order is fixed by SetScreen, which checks button 0 for the mode 0, button 1 for 5 with
    // is5H, button 2 for 5 without it and button 3 for 9.
    const char* names[4] = {"Image_Screen0", "Image_Screen5h", "Image_Screen5v", "Image_Screen9"};
    const char* texts[4] = {"浮动", "5竖", "5横", "9"};
    auto* right = new QHBoxLayout(bar);
    right->setContentsMargins(0, 6, 10, 6);
    right->addStretch(1);
    for (int k = 0; k < 4; ++k) {
        Image_Screen[k] = Button(bar, names[k], texts[k]);
        Image_Screen[k]->setFixedSize(42, 42);
        Image_Screen[k]->setCheckable(true);
        right->addWidget(Image_Screen[k]);
    }
    connect(Image_Screen[0], &QToolButton::clicked, this, [this] { SetScreen(0); });
    connect(Image_Screen[1], &QToolButton::clicked, this, [this] { SetScreen(5, true); });
    connect(Image_Screen[2], &QToolButton::clicked, this, [this] { SetScreen(5, false); });
    connect(Image_Screen[3], &QToolButton::clicked, this, [this] { SetScreen(9); });
}

void TForm_Map::BuildSidePanel(QWidget* side) {
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(9, 0, 0, 0);
    column->setSpacing(0);
    RzTreeView_Remote = new QTreeWidget(side);
    RzTreeView_Remote->setObjectName("RzTreeView_Remote");
    RzTreeView_Remote->setHeaderHidden(true);
    RzTreeView_Remote->setIndentation(19);
    RzTreeView_Remote->setStyleSheet("background-color:#6B6C6E; border:none;");
    RzTreeView_Remote->setDragEnabled(true);
    RzTreeView_Remote->setDragDropMode(QAbstractItemView::DragOnly);
    // An item view receives its mouse events on the viewport, so a filter on the tree itself would
    // miss them.
    RzTreeView_Remote->viewport()->installEventFilter(this);
    column->addWidget(RzTreeView_Remote, 1);
    RzPanel8 = Colored(side, "RzPanel8", "#000000");
    // The strip takes 8 of the 264 pixels and leaves 256, enough for a page of 250 and its frame
    // of 1 above and below.
    RzPanel8->setFixedHeight(kControlHeight);
    column->addWidget(RzPanel8);
    auto* inner = new QVBoxLayout(RzPanel8);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    Image_Map_Up = Button(RzPanel8, "Image_Map_Up", "▾", "");
    Image_Map_Up->setFixedHeight(kStripHeight);
    Image_Map_Up->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(Image_Map_Up, &QToolButton::clicked, this, &TForm_Map::ToggleControlPanel);
    inner->addWidget(Image_Map_Up);
    auto* pagesRow = new QHBoxLayout;
    pagesRow->setSpacing(0);
    inner->addLayout(pagesRow, 1);
    RzPanel14 = new QStackedWidget(RzPanel8);
    RzPanel14->setObjectName("RzPanel14");
    RzPanel14->setStyleSheet("QStackedWidget{border:1px solid #D2D2D2;}");
    pagesRow->addWidget(RzPanel14, 1);
    auto* tabs = new QVBoxLayout;
    tabs->setSpacing(0);
    pagesRow->addLayout(tabs);
    const char* tabNames[PageCount] = {"Image_21", "Image_22", "Image_23"};
    const char* tabTexts[PageCount] = {"云台", "图像", "巡航"};
    const char* pageNames[PageCount] = {"RzPanel_21", "RzPanel_22", "RzPanel_23"};
    for (int k = 0; k < PageCount; ++k) {
        Image_Tab[k] = Button(RzPanel8, tabNames[k], tabTexts[k]);
        // One character fits across the strip: the caption runs top to bottom.
        const QString caption = QString::fromUtf8(tabTexts[k]);
        QString vertical;
        for (QChar c : caption) vertical += QString(c) + "\n";
        // For 云台 the loop yields each character followed by a line break; trimmed() drops the last
        // break, which would add an empty line. The accessible name keeps the caption in one
        // piece.
        Image_Tab[k]->setText(vertical.trimmed());
        Image_Tab[k]->setAccessibleName(caption);
        Image_Tab[k]->setFixedWidth(20);
        Image_Tab[k]->setCheckable(true);
        tabs->addWidget(Image_Tab[k]);
        connect(Image_Tab[k], &QToolButton::clicked, this, [this, k] { ShowPage(Page(k)); });
        auto* page = Colored(RzPanel14, pageNames[k], "#6B6C6E");
        page->setFixedSize(205, 250);
        // Pages are added in the order of the Page enum, so a Page value is also the index in the
        // stack. The Build calls below and ShowPage depend on that.
        RzPanel14->addWidget(page);
    }
    tabs->addStretch(1);
    BuildPtzPage(RzPanel14->widget(PTZPage));
    BuildPicturePage(RzPanel14->widget(PicturePage));
    BuildCruisePage(RzPanel14->widget(CruisePage));
}

void TForm_Map::BuildPtzPage(QWidget* page) {
    Image_Direction = new QLabel(page);
    Image_Direction->setObjectName("Image_Direction");
    Image_Direction->setGeometry(43, 9, 120, 120);
    Image_Direction->setPixmap(TPTZPictures::Pad(TPTZPictures::kPadNone));
    // A QLabel has no signals for press and release, so eventFilter picks up the pad's mouse
    // events, with positions relative to the label.
    Image_Direction->installEventFilter(this);
    // Indexed by lens kind, in the order of TPTZPictures::Lens. A kind added without a point here
    // would land at 0,0 in the page's corner.
    static const QPoint kLensAt[TPTZPictures::kLensCount] = {{20, 29},  {164, 28}, {18, 56},
                                                             {164, 57}, {18, 82},  {165, 83}};
    for (int kind = 0; kind < TPTZPictures::kLensCount; ++kind) {
        const TPTZPictures::TLens& shown = TPTZPictures::Lens(kind);
        QToolButton* lens = Button(page, shown.name, shown.label, shown.hint);
        lens->setGeometry(QRect(kLensAt[kind], QSize(22, 22)));
        // Press and release are routed separately instead of using clicked, because the panel has
        // to know when the button goes down and when it is let go.
        connect(lens, &QToolButton::pressed, this, [this, kind] { ptz_->LensPress(kind); });
        connect(lens, &QToolButton::released, this, [this, kind] { ptz_->LensRelease(kind); });
    }
    auto* speedLabel = new QLabel(QString::fromUtf8("云台转速："), page);
    speedLabel->setGeometry(8, 136, 70, 18);
    RzTrackBar_CtrlSpeed = new QSlider(Qt::Horizontal, page);
    RzTrackBar_CtrlSpeed->setObjectName("RzTrackBar_CtrlSpeed");
    RzTrackBar_CtrlSpeed->setRange(0, 10);
    RzTrackBar_CtrlSpeed->setValue(5);
    RzTrackBar_CtrlSpeed->setGeometry(8, 156, 190, 20);
    // Speed follows the slider when the handle is let go, not during the drag. The setValue above
    // emits no release, so FirstShow copies the starting value 5 itself.
    connect(RzTrackBar_CtrlSpeed, &QSlider::sliderReleased, this,
            [this] { ptz_->Speed = RzTrackBar_CtrlSpeed->value(); });
    auto* presetLabel = new QLabel(QString::fromUtf8("预置点："), page);
    presetLabel->setGeometry(8, 184, 60, 20);
    RzComboBox_PreviewNode = new QComboBox(page);
    RzComboBox_PreviewNode->setObjectName("RzComboBox_PreviewNode");
    RzComboBox_PreviewNode->setGeometry(64, 184, 134, 20);
    RzComboBox_PreviewNode->installEventFilter(this);
    const char* presetNames[3] = {"RzBmpButton_PreviewNode_Add", "RzBmpButton_PreviewNode_Del",
                                  "RzBmpButton_PreviewNode_Goto"};
    const char* presetTexts[3] = {"设置", "删除", "调用"};
    void (TMapPTZPanel::*presetClicks[3])() = {&TMapPTZPanel::PresetAdd, &TMapPTZPanel::PresetDelete,
                                               &TMapPTZPanel::PresetGoto};
    for (int k = 0; k < 3; ++k) {
        QToolButton* button = Button(page, presetNames[k], presetTexts[k]);
        // Gives x = 8, 72 and 136; the last button ends at 194, inside the 205 wide page.
        button->setGeometry(8 + k * 64, 214, 58, 22);
        // Copied out of the table because presetClicks is a local array that no longer exists when
        // the button is clicked.
        auto click = presetClicks[k];
        connect(button, &QToolButton::clicked, this, [this, click] { (ptz_.get()->*click)(); });
    }
}

void TForm_Map::BuildPicturePage(QWidget* page) {
    // slider points at the window's member, so one loop can create the five sliders and store each
    // in its own field. The rows lie 40 pixels apart, at y = 12, 52, 92, 132 and 172.
    struct Def {
        QSlider** slider;
        const char* name;
        const char* hint;
        int position;
    } defs[5] = {{&RzTrackBar_Bright, "RzTrackBar_Bright", "亮度", 51},
                 {&RzTrackBar_Contrast, "RzTrackBar_Contrast", "对比度", 51},
                 {&RzTrackBar_Saturation, "RzTrackBar_Saturation", "饱和度", 51},
                 {&RzTrackBar_Hue, "RzTrackBar_Hue", "色度", 51},
                 {&RzTrackBar_Sound, "RzTrackBar_Sound", "音量", 50}};
    for (int k = 0; k < 5; ++k) {
        auto* label = new QLabel(QString::fromUtf8(defs[k].hint), page);
        label->setGeometry(8, 12 + k * 40, 50, 20);
        *defs[k].slider = Slider(page, defs[k].name, defs[k].hint, defs[k].position);
        (*defs[k].slider)->setGeometry(60, 12 + k * 40, 136, 20);
    }
    // Has to follow the loop: the five members are null before it. The constructor later hands
    // this object to ptz_ in SetWidgets.
    pictureSliders_ = new TPictureSliders(
        {RzTrackBar_Bright, RzTrackBar_Contrast, RzTrackBar_Saturation, RzTrackBar_Hue, RzTrackBar_Sound}, this);
    pictureSliders_->Pressed = [this] { ptz_->SliderPress(); };
    // The new values are dropped here. ptz_ is only told that a change was made and has the
    // sliders from SetWidgets.
    pictureSliders_->PictureChanged = [this](int, int, int, int) { ptz_->PictureSliderRelease(); };
    pictureSliders_->VolumeChanged = [this](int) { ptz_->SoundSliderRelease(); };
    QToolButton* reset = Button(page, "RzBmpButton_SetDefault", "默认值");
    reset->setGeometry(60, 214, 80, 22);
    connect(reset, &QToolButton::clicked, this, [this] { ptz_->SetDefaultPicture(); });
}

void TForm_Map::BuildCruisePage(QWidget* page) {
    ctGrid_Cruise = new QTableWidget(page);
    ctGrid_Cruise->setObjectName("ctGrid_Cruise");
    ctGrid_Cruise->setGeometry(2, 2, 201, 209);
    ctGrid_Cruise->setColumnCount(1);
    ctGrid_Cruise->horizontalHeader()->hide();
    ctGrid_Cruise->verticalHeader()->hide();
    ctGrid_Cruise->horizontalHeader()->setStretchLastSection(true);
    ctGrid_Cruise->setSelectionBehavior(QAbstractItemView::SelectRows);
    ctGrid_Cruise->setSelectionMode(QAbstractItemView::SingleSelection);
    ctGrid_Cruise->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const char* names[3] = {"RzBmpButton6", "RzBmpButton7", "RzBmpButton8"};
    const char* texts[3] = {"开始巡航", "停止巡航", "巡航设置"};
    void (TMapPTZPanel::*clicks[3])() = {&TMapPTZPanel::CruiseStart, &TMapPTZPanel::CruiseStop,
                                         &TMapPTZPanel::CruiseSettings};
    for (int k = 0; k < 3; ++k) {
        QToolButton* button = Button(page, names[k], texts[k]);
        // Gives x = 2, 70 and 138, so the last button ends at 202 of the page's 205.
        button->setGeometry(2 + k * 68, 218, 64, 24);
        auto click = clicks[k];
        connect(button, &QToolButton::clicked, this, [this, click] { (ptz_.get()->*click)(); });
    }
}

namespace {

// The object name is the key by which MenuItem finds the action again, so it must be unique among
// the three popup menus.
QAction* AddItem(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(name);
    return action;
}

}  // namespace

void TForm_Map::BuildPaneMenu() {
    PopupMenu_IN = new QMenu(this);
    PopupMenu_IN->setObjectName("PopupMenu_IN");
    Menu_Resolution = new QMenu(QString::fromUtf8("分辨率"), PopupMenu_IN);
    // Both menus must exist before this call, which receives them. The lookup is meant for later
    // use: MenuItem walks all three popup menus, and the two map menus are still null until
    // BuildMapMenus has run.
    paneMenu_ = std::make_unique<TMapPaneMenu>(info_, prompts_, *panes_, PopupMenu_IN, Menu_Resolution,
                                               [this](const char* name) { return MenuItem(name); });
    // The connected lambdas keep this raw pointer, so paneMenu_ must hold the same object for as
    // long as the menu can be used.
    TMapPaneMenu* actions = paneMenu_.get();
    // Ties one menu item to one method of TMapPaneMenu and returns the action, so a caller can go
    // on to change it, as is done to hide Menu_Talk.
    auto route = [this, actions](QMenu* menu, const char* name, const char* caption, void (TMapPaneMenu::*call)()) {
        QAction* action = AddItem(menu, name, caption);
        connect(action, &QAction::triggered, this, [actions, call] { (actions->*call)(); });
        return action;
    };
    route(PopupMenu_IN, "Menu_Picture", "抓图", &TMapPaneMenu::Picture);
    route(PopupMenu_IN, "Menu_RecordToLocal", "录像到本地", &TMapPaneMenu::RecordToLocal);
    route(PopupMenu_IN, "Menu_RecordToVOD", "录像到点播", &TMapPaneMenu::RecordToVOD);
    PopupMenu_IN->addMenu(Menu_Resolution);
    Menu_Resolution->setObjectName("Menu_Resolution");
    // In its parent menu a submenu is represented by its menuAction(), and MenuItem compares the
    // names of actions. That action therefore needs the name as well as the menu.
    Menu_Resolution->menuAction()->setObjectName("Menu_Resolution");
    Menu_Resolution->menuAction()->setVisible(false);
    route(PopupMenu_IN, "Menu_ChangeCodeType", "切换到子码流", &TMapPaneMenu::ChangeCodeType);
    QMenu* aspect = PopupMenu_IN->addMenu(QString::fromUtf8("切换窗口模式"));
    aspect->menuAction()->setObjectName("N1");
    const char* aspectNames[3] = {"Menu_FullXY", "Menu_4X3Y", "Menu_16X9Y"};
    const char* aspectTexts[3] = {"全画面", " 4：3", "16：9"};
    // The index doubles as the mode given to SetAspect: 0 for the full picture, 1 for 4:3 and 2
    // for 16:9.
    for (int mode = 0; mode < 3; ++mode)
        connect(AddItem(aspect, aspectNames[mode], aspectTexts[mode]), &QAction::triggered, this,
                [actions, mode] { actions->SetAspect(mode); });
    QMenu* more = PopupMenu_IN->addMenu(QString::fromUtf8("高级功能"));
    more->menuAction()->setObjectName("N2");
    route(more, "Menu_Sound", "监听开", &TMapPaneMenu::ToggleSound);
    route(more, "Menu_Talk", "对讲开", &TMapPaneMenu::ToggleTalk)->setVisible(false);
    route(more, "Menu_Rain", "雨刷开", &TMapPaneMenu::ToggleRain);
    route(more, "Menu_Light", "灯光开", &TMapPaneMenu::ToggleLight);
    PopupMenu_IN->addSeparator()->setObjectName("N100");
    route(PopupMenu_IN, "Menu_Close", "关闭", &TMapPaneMenu::Close);
    route(PopupMenu_IN, "Menu_CloseAll", "关闭全部", &TMapPaneMenu::CloseAll);
    route(PopupMenu_IN, "Menu_Tag", "隐藏标题框", &TMapPaneMenu::ToggleTag);
    route(PopupMenu_IN, "Menu_TagAll", TMapPaneMenu::kShowAllTags, &TMapPaneMenu::ToggleAllTags);
    // Runs at each opening, just before the menu appears, and not once when it is built.
    connect(PopupMenu_IN, &QMenu::aboutToShow, this, [actions] { actions->Prepare(); });
}

void TForm_Map::BuildMapMenus() {
    // As with the pane menu, the lambdas hold the raw pointer, so editor_ must not be replaced
    // after this.
    TMapEditor* editor = editor_.get();
    auto route = [this, editor](QMenu* menu, const char* name, const char* caption, void (TMapEditor::*call)()) {
        connect(AddItem(menu, name, caption), &QAction::triggered, this, [editor, call] { (editor->*call)(); });
    };
    PopupMenu_Map = new QMenu(this);
    PopupMenu_Map->setObjectName("PopupMenu_Map");
    route(PopupMenu_Map, "Menu_AddMap", "添加地图", &TMapEditor::AddMap);
    route(PopupMenu_Map, "Menu_DelMap", "删除地图", &TMapEditor::DeleteMap);
    PopupMenu_Map->addSeparator();
    route(PopupMenu_Map, "Menu_AddBranch", "添加热区", &TMapEditor::AddBranchIcon);
    route(PopupMenu_Map, "Menu_AddChannel", "添加通道", &TMapEditor::AddChannelIcon);
    connect(PopupMenu_Map, &QMenu::aboutToShow, this,
            [this, editor] { editor->PrepareMapMenu([this](const char* name) { return MenuItem(name); }); });

    PopupMenu_MapImage = new QMenu(this);
    PopupMenu_MapImage->setObjectName("PopupMenu_MapImage");
    route(PopupMenu_MapImage, "Menu_DelMapImage", "删除", &TMapEditor::DeleteIcon);
    PopupMenu_MapImage->addSeparator();
    route(PopupMenu_MapImage, "Menu_UpdateMapImage", "关联", &TMapEditor::RelateIcon);
    connect(PopupMenu_MapImage, &QMenu::aboutToShow, this, [this] {
        // The open menu takes over the mouse, so a pressed icon would not see its button released.
        // The press is ended here instead, and one override cursor is taken off; Qt ignores the
        // call when none is set.
        images_->PictureRelease();
        QApplication::restoreOverrideCursor();
    });
}

// An action made by addAction is a child of its menu, and findChild also descends into submenus,
// so the first loop covers the items made by AddItem. The other loops go by what PopupMenu_IN and
// its submenus display, which also finds actions owned elsewhere. An unknown name gives nullptr.
// All three menus must exist.
QAction* TForm_Map::MenuItem(const char* name) const {
    for (QMenu* menu : {PopupMenu_IN, PopupMenu_Map, PopupMenu_MapImage})
        if (QAction* action = menu->findChild<QAction*>(name)) return action;
    for (QMenu* menu : PopupMenu_IN->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->objectName() == name) return action;
    for (QAction* action : PopupMenu_IN->actions())
        if (action->objectName() == name) return action;
    return nullptr;
}

// ---- life cycle -------------------------------------------------------------

void TForm_Map::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again when the page is brought back or the window is restored; only the
    // first one loads the data.
    if (!Shown) FirstShow();
}

// Another module shown in our place gets the held keys' releases: their
// turns stop now.
void TForm_Map::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    ptz_->Held().EndAll();
}

void TForm_Map::FirstShow() {
    if (Shown) return;
    // Set before the work starts, so a show event delivered while the tree is loading does not
    // start a second load.
    Shown = true;
    ptz_->Speed = RzTrackBar_CtrlSpeed->value();
    navigator_->Load();
    SetScreen(9);
    ShowPage(PTZPage);
    ptz_->FillLists();
}

void TForm_Map::StopTimers() { Timer_Signal->stop(); }

// The refresh message reloads the tree through the navigator and ends here. Everything else has to
// reach QWidget::event, which dispatches to showEvent, hideEvent and the other handlers.
bool TForm_Map::event(QEvent* event) {
    if (TWindowMessage::NumberOf(event) == WM_REFRESHFORMS) {
        navigator_->Reload();
        return true;
    }
    return QWidget::event(event);
}

// ---- screen modes, edit mode, control panel ------------------------------------

void TForm_Map::SetScreen(int screenCount, bool is5H) {
    int current = panes_->ScreenCount;
    // The mode is read from panes_, not kept in the window. is5H matters only for 5: SetScreen(9,
    // true) in mode 9 does nothing, while going from the column of mode 5 to its row is a real
    // change.
    if (current == screenCount && (screenCount != 5 || panes_->Is5H == is5H)) return;
    // Any count other than 0 and 9 is handled as 5. SetScreen(5, true) gives 1 and calls
    // SetScreen5H; SetScreen(5) gives 2 and calls SetScreen5V.
    int pressed = screenCount == 0 ? 0 : screenCount == 9 ? 3 : is5H ? 1 : 2;
    for (int k = 0; k < 4; ++k) Image_Screen[k]->setChecked(k == pressed);
    if (screenCount == 0)
        panes_->SetScreen0();
    else if (screenCount == 9)
        panes_->SetScreen9(0);
    else if (is5H)
        panes_->SetScreen5H(0);
    else
        panes_->SetScreen5V(0);
}

void TForm_Map::ShowPage(Page page) {
    // Set even for the page already in front, because a click on a checkable button flips its
    // state before this runs.
    for (int k = 0; k < PageCount; ++k) Image_Tab[k]->setChecked(k == page);
    RzPanel14->setCurrentIndex(page);
}

void TForm_Map::ToggleControlPanel() {
    controlCollapsed_ = !controlCollapsed_;
    // Collapsed, the panel keeps the 8 pixels of the strip, so the button that opens it again
    // stays within reach.
    RzPanel8->setFixedHeight(controlCollapsed_ ? kStripHeight : kControlHeight);
    Image_Map_Up->setText(controlCollapsed_ ? "▴" : "▾");
}

// ---- timer -------------------------------------------------------------------

void TForm_Map::SignalTick() {
    // ticking_ blocks re-entry: a request sent from the window thread can process events while it
    // waits, and the timer may then fire inside a running tick. Such a tick is dropped, as is one
    // during a module switch.
    if (info_.ModuleSwitching || ticking_) return;
    ticking_ = true;
    try {
        if (!info_.Closing) {
            for (int k = 0; k < panes_->Count(); ++k) panes_->Items(k)->UpdateState();
            // One reading serves both refreshes below, so they work with the same time.
            uint32_t now = TRTVPlay::TickCount();
            ptz_->RefreshSliders(now, RzPanel14->currentIndex() == PicturePage);
            navigator_->RefreshStates(now);
        }
    } catch (...) {
        // A failed refresh is retried at the next tick.
        Zorvik::ReportFailure("TForm_Map: state refresh", Zorvik::CurrentExceptionText());
    }
    // Reached after a failure as well, since the handler above catches everything; otherwise one
    // exception would end all later refreshes.
    ticking_ = false;
}

// ---- alarms -------------------------------------------------------------------

bool TForm_Map::PlayAlarmChannel(TPublicInfo& info, const TRemoteChannel& channel) {
    TForm_Map* window = CurrentMapWindow();
    // At shut-down the GUI thread may be waiting for the alarm thread.
    if (!window || info.CurrentModule != kMapModule || info.Closing) return true;
    bool played = true;
    // played can be captured by reference because this call does not return before the lambda is
    // done. The channel is copied.
    auto play = [window, &played, channel] {
        // Asked again on the window's thread, as the window may have closed since the first check.
        if (CurrentMapWindow()) played = window->navigator_->PlayAlarmChannel(channel);
    };
    // A blocking queued call to the caller's own thread would wait for itself forever, so on the
    // window's thread the lambda is called directly.
    if (QThread::currentThread() == window->thread())
        play();
    else
        QMetaObject::invokeMethod(window, play, Qt::BlockingQueuedConnection);
    return played;
}

// ---- events ---------------------------------------------------------------------

bool TForm_Map::eventFilter(QObject* watched, QEvent* event) {
    // This test must stay first. The area is watched before BuildSidePanel has made the tree, and
    // the next test dereferences RzTreeView_Remote.
    if (watched == RzPanel_RTV) {
        if (event->type() == QEvent::Resize) editor_->AreaResized();
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // The area's own menu opens in edit mode only; outside it a right click here has no
            // effect.
            if (mouse->button() == Qt::RightButton && EditMode())
                PopupMenu_Map->popup(mouse->globalPosition().toPoint());
        }
        return false;
    }
    if (watched == RzTreeView_Remote->viewport()) {
        // Null for anything but a mouse event, so each branch checks the event type before it uses
        // the pointer.
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            // itemAt gives null for a press below the last row, and that null is passed on to the
            // navigator.
            navigator_->BranchPress(RzTreeView_Remote->itemAt(mouse->position().toPoint()));
        } else if (event->type() == QEvent::MouseMove && navigator_->HoldsDoubleClick(mouse->buttons())) {
            // Swallowing the move keeps the tree from starting a drag while the navigator holds
            // the double click. Presses and double clicks are passed on, so the tree still selects
            // and expands.
            return true;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            navigator_->ChannelDoubleClick(RzTreeView_Remote->itemAt(mouse->position().toPoint()));
        }
        return false;
    }
    if (watched == Image_Direction) {
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress) {
            ptz_->PadPress(int(mouse->position().x()), int(mouse->position().y()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            ptz_->PadRelease();
            return true;
        }
        return false;
    }
    // The event is not consumed, so PresetDropDown runs before the combo box handles the press and
    // opens its list.
    if (watched == RzComboBox_PreviewNode && event->type() == QEvent::MouseButtonPress) ptz_->PresetDropDown();
    return false;
}

}  // namespace Client
