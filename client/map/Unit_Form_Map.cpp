#include "client/map/Unit_Form_Map.h"

#include "client/core/Unit_Handler_AlarmActorPool.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/Unit_Handler_WindowMessage.h"
#include "client/dialogs/Unit_Form_CruiseConfig.h"
#include "client/dialogs/Unit_Form_Preset_Add.h"
#include "client/dialogs/Unit_Form_RecordToVOD.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/map/Unit_Form_Map_AddMap.h"
#include "client/map/Unit_Form_Map_ObjectDialog.h"
#include "client/map/Unit_Handler_Context_Map.h"
#include "client/widgets/Unit_Form_CommonDialog.h"
#include "client/widgets/Unit_Handler_KeyFirst.h"
#include "client/widgets/Unit_Handler_MyTree.h"
#include "client/widgets/Unit_Handler_PTZPictures.h"
#include "client/widgets/Unit_Handler_PictureSliders.h"
#include "client/widgets/Unit_Handler_RTVPaneMenu.h"
#include "zorvik/base/ErrorText.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QSlider>
#include <QStackedWidget>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

namespace Client {

namespace {

// The map window that the alarm actor reaches; one per client.
QPointer<TForm_Map>& CurrentMapWindow() {
    static QPointer<TForm_Map> window;
    return window;
}

constexpr int kMapModule = 3;

QToolButton* Button(QWidget* parent, const char* name, const char* text, const char* hint = nullptr) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(QString::fromUtf8(text));
    button->setToolTip(QString::fromUtf8(hint ? hint : text));
    return button;
}

QWidget* Colored(QWidget* parent, const char* name, const char* colour) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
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

TForm_Map::TForm_Map(TPublicInfo& info, QWidget* parent)
    : QWidget(parent),
      info_(info),
      panes_(std::make_unique<TRTVContextList_Map>(info)),
      images_(std::make_unique<TMapImageList>(info)),
      tree_(std::make_unique<TMyTree>(info)) {
    setObjectName("TForm_Map");
    setAttribute(Qt::WA_StyledBackground);
    resize(922, 658);
    RunDialog = [](QDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    Ask = [this](const QString& title, const QString& text) {
        return ShowCommonDialog(this, title, text) != TForm_CommonDialog::kCancel;
    };
    Notify = [](const std::string& text, int type) { Zorvik::ShowMsnMessage(text, type); };

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* play = Colored(this, "RzPanel_Play", "#808080");
    auto* column = new QVBoxLayout(play);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    RzPanel_RTV = Colored(play, "RzPanel_RTV", "#808080");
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
    side->setFixedWidth(240);
    row->addWidget(side);
    BuildSidePanel(side);
    BuildMenus();

    tree_->TreeView = RzTreeView_Remote;
    tree_->ChannelState = [this](const std::string& channelId) {
        TMyTree::TChannelState state;
        if (TRTVContext_Map* pane = panes_->FindByChannelID(channelId)) {
            state.Playing = true;
            state.Recording = pane->Play->Recording;
            state.PTZ = pane->Play->HasPTZ != 0;
        }
        return state;
    };
    panes_->Init(RzPanel_RTV, PopupMenu_IN);
    images_->Init(RzPanel_RTV, Image_Map, PopupMenu_MapImage, PopupMenu_Map);
    images_->ShowError = [this](const std::string& text) { Notify(text, 2); };
    WirePanes();
    panes_->HookReports();
    new TKeyFirst(this, [this](QKeyEvent* key) { return HotKey(key); });

    Timer_Signal = new QTimer(this);
    Timer_Signal->setInterval(500);
    connect(Timer_Signal, &QTimer::timeout, this, &TForm_Map::SignalTick);
    Timer_Signal->start();
    info_.Windows.Set(TWindowTargets::Map, this);
    CurrentMapWindow() = this;
}

TForm_Map::~TForm_Map() {
    info_.Windows.Clear(TWindowTargets::Map, this);
    panes_->UnhookReports();
    panes_->StopAll();
}

void TForm_Map::WirePanes() {
    TMapPanes& hooks = images_->Panes;
    hooks.Layout = [this] { return std::max(0, panes_->ScreenCount); };
    hooks.Vertical = [this] { return panes_->Is5H; };
    hooks.IsPlaying = [this](const std::string& channelId) { return panes_->FindByChannel(channelId); };
    hooks.HasIdlePane = [this] { return panes_->FindIdle() != nullptr; };
    // Where the area leaves no room next to the icon, the pane takes the
    // area's top-left corner rather than staying out of sight.
    hooks.PlaceNearIcon = [this](int left, int top, int width, int height) {
        return panes_->PlaceNearIcon(left, top, width, height).value_or(QPoint(0, 0));
    };
    hooks.PlayInSelectedPane = [this](const std::string& hostId, const std::string& channelId) {
        TRTVContext_Map* pane = panes_->SelectedPane();
        if (!pane || panes_->FindByChannel(channelId)) return;
        pane->StopPlay();
        pane->PlayChannel(hostId, channelId, 0);
    };
    hooks.PlayInIdlePane = [this](const std::string& hostId, const std::string& channelId, QPoint at) {
        TRTVContext_Map* pane = panes_->FindIdle();
        if (!pane) return;
        pane->PlayChannel(hostId, channelId, 0);
        pane->Select();
        pane->MoveTo(at.x(), at.y());
    };
    hooks.MovePane = [this](const std::string& channelId, QPoint at) {
        if (TRTVContext_Map* pane = panes_->FindByChannelID(channelId)) pane->MoveTo(at.x(), at.y());
    };
    panes_->PlaceVideoPanes = [this] { images_->PlaceVideoPanes(); };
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
    RzBmpButton_AddMap->hide();
    RzBmpButton_DelMap = Button(bar, "RzBmpButton_DelMap", "删除地图");
    RzBmpButton_DelMap->setGeometry(334, 18, 76, 18);
    RzBmpButton_DelMap->hide();
    connect(RzBmpButton_Edit, &QToolButton::clicked, this, &TForm_Map::ToggleEditMode);
    connect(RzBmpButton_Big, &QToolButton::clicked, this, &TForm_Map::ZoomIn);
    connect(RzBmpButton_Small, &QToolButton::clicked, this, &TForm_Map::ZoomOut);
    connect(RzBmpButton_AddMap, &QToolButton::clicked, this, [this] {
        if (EditMode()) AddMap();
    });
    connect(RzBmpButton_DelMap, &QToolButton::clicked, this, [this] {
        if (EditMode() && images_->CurrentMap) DeleteMap();
    });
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
    RzTreeView_Remote->viewport()->installEventFilter(this);
    column->addWidget(RzTreeView_Remote, 1);
    RzPanel8 = Colored(side, "RzPanel8", "#000000");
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
    const char* tabNames[3] = {"Image_21", "Image_22", "Image_23"};
    const char* tabTexts[3] = {"云台", "图像", "巡航"};
    const char* pageNames[3] = {"RzPanel_21", "RzPanel_22", "RzPanel_23"};
    for (int k = 0; k < 3; ++k) {
        Image_Tab[k] = Button(RzPanel8, tabNames[k], tabTexts[k]);
        Image_Tab[k]->setFixedWidth(20);
        Image_Tab[k]->setCheckable(true);
        tabs->addWidget(Image_Tab[k]);
        connect(Image_Tab[k], &QToolButton::clicked, this, [this, k] { ShowPage(k); });
        auto* page = Colored(RzPanel14, pageNames[k], "#6B6C6E");
        page->setFixedSize(205, 250);
        RzPanel14->addWidget(page);
    }
    tabs->addStretch(1);
    BuildPtzPage(RzPanel14->widget(0));
    BuildPicturePage(RzPanel14->widget(1));
    BuildCruisePage(RzPanel14->widget(2));
}

void TForm_Map::BuildPtzPage(QWidget* page) {
    Image_Direction = new QLabel(page);
    Image_Direction->setObjectName("Image_Direction");
    Image_Direction->setGeometry(43, 9, 120, 120);
    Image_Direction->setPixmap(TPTZPictures::Pad(TPTZPictures::kPadNone));
    Image_Direction->installEventFilter(this);
    static const QPoint kLensAt[TPTZPictures::kLensCount] = {{20, 29},  {164, 28}, {18, 56},
                                                             {164, 57}, {18, 82},  {165, 83}};
    for (int kind = 0; kind < TPTZPictures::kLensCount; ++kind) {
        const TPTZPictures::TLens& shown = TPTZPictures::Lens(kind);
        QToolButton* lens = Button(page, shown.name, shown.label, shown.hint);
        lens->setGeometry(QRect(kLensAt[kind], QSize(22, 22)));
        connect(lens, &QToolButton::pressed, this, [this, kind] { LensPress(kind); });
        connect(lens, &QToolButton::released, this, [this, kind] { LensRelease(kind); });
    }
    auto* speedLabel = new QLabel(QString::fromUtf8("云台转速："), page);
    speedLabel->setGeometry(8, 136, 70, 18);
    RzTrackBar_CtrlSpeed = new QSlider(Qt::Horizontal, page);
    RzTrackBar_CtrlSpeed->setObjectName("RzTrackBar_CtrlSpeed");
    RzTrackBar_CtrlSpeed->setRange(0, 10);
    RzTrackBar_CtrlSpeed->setValue(5);
    RzTrackBar_CtrlSpeed->setGeometry(8, 156, 190, 20);
    connect(RzTrackBar_CtrlSpeed, &QSlider::sliderReleased, this, [this] { SetSpeed(RzTrackBar_CtrlSpeed->value()); });
    auto* presetLabel = new QLabel(QString::fromUtf8("预置点："), page);
    presetLabel->setGeometry(8, 184, 60, 20);
    RzComboBox_PreviewNode = new QComboBox(page);
    RzComboBox_PreviewNode->setObjectName("RzComboBox_PreviewNode");
    RzComboBox_PreviewNode->setGeometry(64, 184, 134, 20);
    RzComboBox_PreviewNode->installEventFilter(this);
    const char* presetNames[3] = {"RzBmpButton_PreviewNode_Add", "RzBmpButton_PreviewNode_Del",
                                  "RzBmpButton_PreviewNode_Goto"};
    const char* presetTexts[3] = {"设置", "删除", "调用"};
    void (TForm_Map::*presetClicks[3])() = {&TForm_Map::PresetAdd, &TForm_Map::PresetDelete, &TForm_Map::PresetGoto};
    for (int k = 0; k < 3; ++k) {
        QToolButton* button = Button(page, presetNames[k], presetTexts[k]);
        button->setGeometry(8 + k * 64, 214, 58, 22);
        auto click = presetClicks[k];
        connect(button, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
    }
}

void TForm_Map::BuildPicturePage(QWidget* page) {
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
    pictureSliders_ = new TPictureSliders(
        {RzTrackBar_Bright, RzTrackBar_Contrast, RzTrackBar_Saturation, RzTrackBar_Hue, RzTrackBar_Sound}, this);
    pictureSliders_->Pressed = [this] { SliderPress(); };
    pictureSliders_->PictureChanged = [this](int, int, int, int) { PictureSliderRelease(); };
    pictureSliders_->VolumeChanged = [this](int) { SoundSliderRelease(); };
    QToolButton* reset = Button(page, "RzBmpButton_SetDefault", "默认值");
    reset->setGeometry(60, 214, 80, 22);
    connect(reset, &QToolButton::clicked, this, &TForm_Map::SetDefaultPicture);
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
    void (TForm_Map::*clicks[3])() = {&TForm_Map::CruiseStart, &TForm_Map::CruiseStop, &TForm_Map::CruiseSettings};
    for (int k = 0; k < 3; ++k) {
        QToolButton* button = Button(page, names[k], texts[k]);
        button->setGeometry(2 + k * 68, 218, 64, 24);
        auto click = clicks[k];
        connect(button, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
    }
}

void TForm_Map::BuildMenus() {
    auto item = [](QMenu* menu, const char* name, const char* caption) {
        QAction* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(name);
        return action;
    };
    PopupMenu_IN = new QMenu(this);
    PopupMenu_IN->setObjectName("PopupMenu_IN");
    connect(item(PopupMenu_IN, "Menu_Picture", "抓图"), &QAction::triggered, this, [this] {
        if (TRTVContext_Map* pane = panes_->SelectedPane()) pane->Play->Picture();
    });
    connect(item(PopupMenu_IN, "Menu_RecordToLocal", "录像到本地"), &QAction::triggered, this, [this] {
        TRTVContext_Map* pane = panes_->SelectedPane();
        if (!pane) return;
        pane->Play->Recording ? pane->Play->StopRecord() : pane->Play->Record(std::string());
    });
    connect(item(PopupMenu_IN, "Menu_RecordToVOD", "录像到点播"), &QAction::triggered, this, &TForm_Map::RecordToVOD);
    Menu_Resolution = PopupMenu_IN->addMenu(QString::fromUtf8("分辨率"));
    Menu_Resolution->setObjectName("Menu_Resolution");
    Menu_Resolution->menuAction()->setObjectName("Menu_Resolution");
    Menu_Resolution->menuAction()->setVisible(false);
    connect(item(PopupMenu_IN, "Menu_ChangeCodeType", "切换到子码流"), &QAction::triggered, this,
            &TForm_Map::ChangeCodeType);
    QMenu* aspect = PopupMenu_IN->addMenu(QString::fromUtf8("切换窗口模式"));
    aspect->menuAction()->setObjectName("N1");
    const char* aspectNames[3] = {"Menu_FullXY", "Menu_4X3Y", "Menu_16X9Y"};
    const char* aspectTexts[3] = {"全画面", " 4：3", "16：9"};
    for (int mode = 0; mode < 3; ++mode)
        connect(item(aspect, aspectNames[mode], aspectTexts[mode]), &QAction::triggered, this,
                [this, mode] { SetAspect(mode); });
    QMenu* more = PopupMenu_IN->addMenu(QString::fromUtf8("高级功能"));
    more->menuAction()->setObjectName("N2");
    connect(item(more, "Menu_Sound", "监听开"), &QAction::triggered, this, [this] {
        if (TRTVContext_Map* pane = panes_->SelectedPane())
            pane->Play->SoundOn ? pane->Play->CloseSound() : pane->Play->OpenSound();
    });
    QAction* talk = item(more, "Menu_Talk", "对讲开");
    talk->setVisible(false);
    connect(talk, &QAction::triggered, this, [this] {
        if (TRTVContext_Map* pane = panes_->SelectedPane())
            pane->Play->Talking ? pane->Play->StopTalk() : pane->Play->Talk();
    });
    connect(item(more, "Menu_Rain", "雨刷开"), &QAction::triggered, this, [this] {
        if (TRTVContext_Map* pane = panes_->SelectedPane())
            pane->Play->WiperOn ? pane->Play->StopRain() : pane->Play->Rain();
    });
    connect(item(more, "Menu_Light", "灯光开"), &QAction::triggered, this, [this] {
        if (TRTVContext_Map* pane = panes_->SelectedPane())
            pane->Play->LightOn ? pane->Play->StopLight() : pane->Play->Light();
    });
    PopupMenu_IN->addSeparator()->setObjectName("N100");
    connect(item(PopupMenu_IN, "Menu_Close", "关闭"), &QAction::triggered, this, &TForm_Map::ClosePane);
    connect(item(PopupMenu_IN, "Menu_CloseAll", "关闭全部"), &QAction::triggered, this, [this] { panes_->StopAll(); });
    connect(item(PopupMenu_IN, "Menu_Tag", "隐藏标题框"), &QAction::triggered, this, [this] {
        if (TRTVContext_Map* pane = panes_->SelectedPane()) pane->ApplyTag(!pane->ShowTag);
    });
    connect(item(PopupMenu_IN, "Menu_TagAll", "显示所有标题框"), &QAction::triggered, this, &TForm_Map::ToggleAllTags);
    connect(PopupMenu_IN, &QMenu::aboutToShow, this, &TForm_Map::PreparePaneMenu);

    PopupMenu_Map = new QMenu(this);
    PopupMenu_Map->setObjectName("PopupMenu_Map");
    connect(item(PopupMenu_Map, "Menu_AddMap", "添加地图"), &QAction::triggered, this, &TForm_Map::AddMap);
    connect(item(PopupMenu_Map, "Menu_DelMap", "删除地图"), &QAction::triggered, this, &TForm_Map::DeleteMap);
    PopupMenu_Map->addSeparator();
    connect(item(PopupMenu_Map, "Menu_AddBranch", "添加热区"), &QAction::triggered, this, &TForm_Map::AddBranchIcon);
    connect(item(PopupMenu_Map, "Menu_AddChannel", "添加通道"), &QAction::triggered, this, &TForm_Map::AddChannelIcon);
    connect(PopupMenu_Map, &QMenu::aboutToShow, this, &TForm_Map::PrepareMapMenu);

    PopupMenu_MapImage = new QMenu(this);
    PopupMenu_MapImage->setObjectName("PopupMenu_MapImage");
    connect(item(PopupMenu_MapImage, "Menu_DelMapImage", "删除"), &QAction::triggered, this, &TForm_Map::DeleteIcon);
    PopupMenu_MapImage->addSeparator();
    connect(item(PopupMenu_MapImage, "Menu_UpdateMapImage", "关联"), &QAction::triggered, this, &TForm_Map::RelateIcon);
    connect(PopupMenu_MapImage, &QMenu::aboutToShow, this, [this] {
        images_->PictureRelease();
        QApplication::restoreOverrideCursor();
    });
}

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
    if (!Shown) FirstShow();
}

void TForm_Map::FirstShow() {
    if (Shown) return;
    Shown = true;
    PTZSpeed = RzTrackBar_CtrlSpeed->value();
    tree_->LoadRemoteTree();
    RzTreeView_Remote->expandAll();
    QTreeWidgetItem* first = RzTreeView_Remote->topLevelItemCount() ? RzTreeView_Remote->topLevelItem(0) : nullptr;
    if (first && TMyTree::StateIndex(first) == TMyTree::BranchNode) {
        TMapInfo* map = info_.MapInfoList.FindByBranch(TMyTree::NodeID(first));
        if (map && map != images_->CurrentMap) images_->LoadMap(map);
    }
    SetScreen(9);
    ShowPage(0);
    RzComboBox_PreviewNode->clear();
    for (int n = 1; n <= 128; ++n) RzComboBox_PreviewNode->addItem(QString::number(n));
    RzComboBox_PreviewNode->setCurrentIndex(-1);
    ctGrid_Cruise->setRowCount(16);
    for (int n = 1; n <= 16; ++n) {
        auto* cell = new QTableWidgetItem(QString::fromUtf8("巡航路径%1").arg(n));
        cell->setData(Qt::UserRole, n);
        ctGrid_Cruise->setItem(n - 1, 0, cell);
    }
}

void TForm_Map::StopTimers() { Timer_Signal->stop(); }

bool TForm_Map::event(QEvent* event) {
    if (TWindowMessage::NumberOf(event) == WM_REFRESHFORMS) {
        RefreshForms();
        return true;
    }
    return QWidget::event(event);
}

void TForm_Map::RefreshForms() {
    tree_->Clear();
    tree_->LoadRemoteTree();
    RzTreeView_Remote->expandAll();
    if (images_->CurrentMap) {
        // The list may have dropped the current map; show it only while it is there.
        TMapInfo* current = info_.MapInfoList.FindByID(images_->CurrentMap->MapID);
        if (current)
            images_->LoadMap(current);
        else
            images_->ClearMap();
    }
}

// ---- screen modes, edit mode, zoom -----------------------------------------

void TForm_Map::SetScreen(int screenCount, bool is5H) {
    int current = panes_->ScreenCount;
    if (current == screenCount && (screenCount != 5 || panes_->Is5H == is5H)) return;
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

void TForm_Map::PlayResize() {
    if (!EditMode()) {
        panes_->Reapply();
        if (images_->CurrentMap) images_->LoadMap(images_->CurrentMap);
        return;
    }
    // Icons placed in this edit session exist only on the picture until
    // edit mode ends: a resize must not reload them from the list.
    images_->Recentre();
}

bool TForm_Map::EditMode() const { return images_->EditMode; }

void TForm_Map::ShowScreenButtons(bool show) {
    RzBmpButton_Big->setVisible(show);
    RzBmpButton_Small->setVisible(show);
    for (QToolButton* button : Image_Screen) button->setVisible(show);
    RzBmpButton_AddMap->setVisible(!show);
    RzBmpButton_DelMap->setVisible(!show);
}

void TForm_Map::ToggleEditMode() {
    if (!EditMode()) {
        RzBmpButton_Edit->setText(QString::fromUtf8("退出编辑"));
        RzBmpButton_Edit->setToolTip(QString::fromUtf8("退出编辑"));
        ShowScreenButtons(false);
        panes_->HideAll();
        images_->EditMode = true;
        if (images_->CurrentMap) images_->LoadMap(images_->CurrentMap);
    } else {
        RzBmpButton_Edit->setText(QString::fromUtf8("地图编辑"));
        RzBmpButton_Edit->setToolTip(QString::fromUtf8("地图编辑"));
        ShowScreenButtons(true);
        SaveIcons();
        images_->EditMode = false;
    }
    PlayResize();
}

void TForm_Map::ZoomIn() { images_->ZoomIn(); }
void TForm_Map::ZoomOut() { images_->ZoomOut(); }

void TForm_Map::ToggleControlPanel() {
    controlCollapsed_ = !controlCollapsed_;
    RzPanel8->setFixedHeight(controlCollapsed_ ? kStripHeight : kControlHeight);
    Image_Map_Up->setText(controlCollapsed_ ? "▴" : "▾");
}

// ---- tree ---------------------------------------------------------------------

void TForm_Map::SaveIcons() {
    if (images_->CurrentMap && images_->SaveItems() != 1) Notify("保存地图节点失败", 2);
}

void TForm_Map::TreePress(QTreeWidgetItem* node) {
    if (!node) return;
    if (TMyTree::StateIndex(node) != TMyTree::BranchNode) return;
    TMapInfo* map = info_.MapInfoList.FindByBranch(TMyTree::NodeID(node));
    if (!map) {
        Notify(kNoMapForBranch, 1);
        return;
    }
    if (map == images_->CurrentMap) return;
    if (EditMode()) SaveIcons();
    images_->LoadMap(map);
}

void TForm_Map::TreeDoubleClick(QTreeWidgetItem* node) {
    TreeDblClicked = true;
    if (!node || TMyTree::StateIndex(node) != TMyTree::ChannelNode) return;
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(TMyTree::NodeID(node));
    if (!channel) return;
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    if (!info_.CompetenceList.CanPlay(code, 2, channel->ChannelID)) {
        Notify(TMapImageList::kNoPlayRight, 2);
        return;
    }
    if (panes_->FindByChannel(channel->ChannelID)) {
        Notify(TMapImageList::kAlreadyPlaying, 2);
        return;
    }
    TRTVContext_Map* pane = panes_->SelectedPane();
    if (!pane) return;
    std::string hostId = channel->RemoteHostID, channelId = channel->ChannelID;
    pane->StopPlay();
    pane->PlayChannel(hostId, channelId, 0);
}

// ---- timer -------------------------------------------------------------------

void TForm_Map::SignalTick() {
    if (info_.ModuleSwitching || ticking_) return;
    ticking_ = true;
    try {
        if (!info_.Closing) {
            for (int k = 0; k < panes_->Count(); ++k) panes_->Items(k)->UpdateState();
            uint32_t now = TRTVPlay::TickCount();
            RefreshSliders(now);
            if (now - LastTreeRefresh > 1000) {
                tree_->RefreshStates();
                LastTreeRefresh = now;
            }
        }
    } catch (...) {
        // A failed refresh is retried at the next tick.
        ::Zorvik::ReportFailure("TForm_Map: state refresh", ::Zorvik::CurrentExceptionText());
    }
    ticking_ = false;
}

// ---- alarms -------------------------------------------------------------------

bool TForm_Map::PlayAlarmChannel(TPublicInfo& info, const TRemoteChannel& channel) {
    TForm_Map* window = CurrentMapWindow();
    // At shut-down the GUI thread may be waiting for the alarm thread.
    if (!window || info.CurrentModule != kMapModule || info.Closing) return true;
    bool played = true;
    auto play = [window, &played, channel] {
        if (!CurrentMapWindow()) return;
        window->PlayOnIdlePane(channel);
        played = window->panes_->FindByChannel(channel.ChannelID);
    };
    if (QThread::currentThread() == window->thread())
        play();
    else
        QMetaObject::invokeMethod(window, play, Qt::BlockingQueuedConnection);
    return played;
}

void TForm_Map::PlayOnIdlePane(const TRemoteChannel& channel) {
    TMapInfoItem* item = info_.MapInfoItemList.Find(channel.ChannelID, 1);
    TMapInfo* map = item ? info_.MapInfoList.FindByID(item->MapID) : nullptr;
    if (map && map != images_->CurrentMap) images_->LoadMap(map);
    if (panes_->FindByChannel(channel.ChannelID)) return;
    if (TRTVContext_Map* pane = panes_->FindIdle()) pane->PlayChannel(channel.RemoteHostID, channel.ChannelID, 0);
}

// ---- map and icon menus -------------------------------------------------------

void TForm_Map::PrepareMapMenu() {
    images_->PictureRelease();
    bool hasMap = images_->CurrentMap != nullptr;
    for (const char* name : {"Menu_DelMap", "Menu_AddBranch", "Menu_AddChannel"}) MenuItem(name)->setEnabled(hasMap);
    MenuItem("Menu_AddMap")->setEnabled(true);
}

void TForm_Map::AddMap() {
    // The icons placed on the map shown so far would go with it.
    if (EditMode()) SaveIcons();
    TForm_Map_AddMap dialog(info_, this);
    dialog.Notify = Notify;
    if (!RunDialog(dialog) || !dialog.MapInfo) return;
    images_->LoadMap(dialog.MapInfo);
}

void TForm_Map::DeleteMap() {
    TMapInfo* map = images_->CurrentMap;
    if (!map || !Ask(QString::fromUtf8("提示"), QString::fromUtf8("确认删除？"))) return;
    if (info_.MapInfoList.RemoveDitMap(map) == 1) images_->ClearMap();
}

void TForm_Map::AddBranchIcon() {
    if (!images_->CurrentMap) return;
    TForm_Map_ObjectDialog dialog(info_, *images_, TForm_Map_ObjectDialog::NewBranch, this);
    dialog.MapInfo = images_->CurrentMap;
    dialog.Notify = Notify;
    if (RunDialog(dialog) && dialog.Branch) images_->AddBranchIcon(dialog.Branch);
}

void TForm_Map::AddChannelIcon() {
    if (!images_->CurrentMap) return;
    TForm_Map_ObjectDialog dialog(info_, *images_, TForm_Map_ObjectDialog::NewChannel, this);
    dialog.MapInfo = images_->CurrentMap;
    dialog.Notify = Notify;
    if (RunDialog(dialog) && dialog.Channel) images_->AddChannelIcon(dialog.Channel);
}

void TForm_Map::DeleteIcon() { images_->RemoveSelectedIcon(); }

void TForm_Map::RelateIcon() {
    TMapImage* icon = images_->SelectedIcon;
    if (!icon) return;
    auto kind =
        icon->Item.ObjectKind == 0 ? TForm_Map_ObjectDialog::RelateBranch : TForm_Map_ObjectDialog::RelateChannel;
    TForm_Map_ObjectDialog dialog(info_, *images_, kind, this);
    dialog.MapItem = &icon->Item;
    dialog.Notify = Notify;
    RunDialog(dialog);
}

// ---- pane menu --------------------------------------------------------------

TRTVContext_Map* TForm_Map::PlayingPane() {
    TRTVContext_Map* pane = panes_->SelectedPane();
    return pane && pane->Play->Playing ? pane : nullptr;
}

bool TForm_Map::CanOnPane(int right) {
    TRTVContext_Map* pane = panes_->SelectedPane();
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    return pane && info_.CompetenceList.Can(right, code, 2, pane->Play->ChannelID);
}

void TForm_Map::PreparePaneMenu() {
    TRTVContext_Map* pane = panes_->SelectedPane();
    if (!pane) return;
    TRTVPlay& play = *pane->Play;
    int shown = panes_->ScreenCount == 5 ? 5 : panes_->ScreenCount == 9 ? 9 : 0;
    if (shown > 0) {
        bool any = false;
        for (int k = 0; k < shown && k < panes_->Count(); ++k) any = any || panes_->Items(k)->ShowTag;
        MenuItem("Menu_TagAll")->setText(QString::fromUtf8(any ? "隐藏所有标题框" : "显示所有标题框"));
    }
    TRTVPaneMenu::SetCaptions([this](const char* name) { return MenuItem(name); }, play, pane->ShowTag);
    for (QAction* action : PopupMenu_IN->actions()) action->setEnabled(play.Playing);
    for (const char* name : {"Menu_CloseAll", "Menu_Tag", "Menu_TagAll"}) MenuItem(name)->setEnabled(true);
    if (!play.Playing) return;
    TRTVPaneMenu::FillResolutions(Menu_Resolution, info_, play, [this](const std::string& code) {
        if (TRTVContext_Map* selected = PlayingPane()) TRTVPaneMenu::ChangeResolution(*selected->Play, code);
    });
    MenuItem("Menu_RecordToVOD")->setEnabled(TRTVPaneMenu::HasVodServer(info_, play));
    MenuItem("Menu_Picture")->setEnabled(CanOnPane(TCompetenceList::Snapshot));
    MenuItem("Menu_RecordToLocal")->setEnabled(CanOnPane(TCompetenceList::Record));
}

void TForm_Map::ChangeCodeType() {
    TRTVContext_Map* pane = PlayingPane();
    if (!pane) return;
    if (pane->Play->Recording &&
        !Ask(QString::fromUtf8("码流切换"), QString::fromUtf8("此操作会关闭录像，\r\n是否继续？")))
        return;
    std::string hostId = pane->Play->HostID, channelId = pane->Play->ChannelID;
    int next = pane->Play->CodeType == 0 ? 1 : 0;
    pane->StopPlay();
    pane->PlayChannel(hostId, channelId, next);
}

void TForm_Map::ClosePane() {
    TRTVContext_Map* pane = PlayingPane();
    if (!pane) return;
    if (pane->Play->Recording && !Ask(QString(), QString::fromUtf8("通道正在录像，关闭播放将关闭录像"))) return;
    pane->StopPlay();
}

void TForm_Map::RecordToVOD() {
    TRTVContext_Map* pane = panes_->SelectedPane();
    if (!pane) return;
    if (pane->Play->RecordingToVOD) {
        pane->StopRecordToVOD();
        return;
    }
    if (!pane->Play->Connected) {
        Notify("通道未连接，不能录像到点播", 2);
        return;
    }
    TForm_RecordToVOD dialog(this);
    if (RunDialog(dialog)) pane->StartRecordToVOD(dialog.Minutes, dialog.KeyStr);
}

void TForm_Map::SetAspect(int mode) {
    TRTVContext_Map* pane = panes_->SelectedPane();
    if (!pane || pane->AspectMode == mode) return;
    pane->AspectMode = mode;
    pane->ApplyTag(pane->ShowTag);
}

void TForm_Map::ToggleAllTags() {
    bool hide = MenuItem("Menu_TagAll")->text() == QString::fromUtf8("隐藏所有标题框");
    for (int k = 0; k < panes_->Count(); ++k) panes_->Items(k)->ApplyTag(!hide);
}

// ---- control panel --------------------------------------------------------------

void TForm_Map::ShowPage(int page) {
    currentPage_ = page;
    for (int k = 0; k < 3; ++k) Image_Tab[k]->setChecked(k == page);
    RzPanel14->setCurrentIndex(page);
}

int TForm_Map::PadDirectionAt(int x, int y) {
    double u = x - 60, v = y - 60;
    double distance = std::sqrt(u * u + v * v);
    if (distance < 26 || distance > 50) return -1;
    const double pi = 3.14159265358979323846;
    auto above = [&](double angle) { return v - std::tan(angle) * u > 0; };
    bool first = above(-pi / 8);
    if (first) {
        if (above(3 * pi / 8)) return above(-3 * pi / 8) ? 1 : 5;
        return above(pi / 8) ? 7 : 3;
    }
    if (above(3 * pi / 8)) return above(pi / 8) ? 2 : 4;
    return above(-3 * pi / 8) ? 6 : 0;
}

void TForm_Map::PadPress(int x, int y) {
    int direction = PadDirectionAt(x, y);
    if (direction < 0) return;
    PadDirection = direction;
    static const char* kPictures[8] = {"PTZ_Up",     "PTZ_Down",     "PTZ_Left",    "PTZ_Right",
                                       "PTZ_LeftUp", "PTZ_LeftDown", "PTZ_RightUp", "PTZ_RightDown"};
    Image_Direction->setToolTip(QString::fromUtf8(kPictures[direction]));
    Image_Direction->setPixmap(TPTZPictures::Pad(direction));
    TRTVContext_Map* pane = PlayingPane();
    if (pane && CanOnPane(TCompetenceList::PTZ)) pane->Play->PTZTurn(direction, 0, PTZSpeed);
}

void TForm_Map::PadRelease() {
    if (PadDirection == -1) return;
    Image_Direction->setToolTip(QString::fromUtf8("PTZ_Bc"));
    Image_Direction->setPixmap(TPTZPictures::Pad(TPTZPictures::kPadNone));
    if (TRTVContext_Map* pane = PlayingPane()) pane->Play->PTZTurn(PadDirection, 1, PTZSpeed);
    // A press on an idle pane holds no direction that a later release could stop.
    PadDirection = -1;
}

void TForm_Map::LensPress(int kind) {
    if (TRTVContext_Map* pane = PlayingPane()) pane->Play->PTZControl(kind, 0, PTZSpeed);
}

void TForm_Map::LensRelease(int kind) {
    if (TRTVContext_Map* pane = PlayingPane()) pane->Play->PTZControl(kind, 1, PTZSpeed);
}

void TForm_Map::SetSpeed(int speed) { PTZSpeed = speed; }

void TForm_Map::PresetDropDown() {
    TRTVContext_Map* pane = PlayingPane();
    for (int n = 1; n <= RzComboBox_PreviewNode->count(); ++n) {
        TPreset* preset = pane ? info_.PresetList.Find(pane->Play->ChannelID, n) : nullptr;
        RzComboBox_PreviewNode->setItemText(n - 1,
                                            preset ? QString::fromStdString(preset->PresetName) : QString::number(n));
    }
}

void TForm_Map::PresetAdd() {
    int n = RzComboBox_PreviewNode->currentIndex() + 1;
    if (n < 1) {
        Notify("请选择一个预置点", 2);
        return;
    }
    TRTVContext_Map* pane = PlayingPane();
    if (!pane || n > 128) return;
    if (!pane->Play->Connected) {
        Notify("通道未连接，预置点未保存", 2);
        return;
    }
    TForm_Preset_Add dialog(info_, this);
    dialog.ChannelID = pane->Play->ChannelID;
    dialog.PresetNumber = n;
    dialog.InitialName = RzComboBox_PreviewNode->currentText().toStdString();
    if (!RunDialog(dialog)) return;
    pane->Play->PTZPreset(0, n, PTZSpeed);
    Notify("保存成功", 0);
    RzComboBox_PreviewNode->setItemText(n - 1, QString::fromStdString(dialog.SavedName));
}

void TForm_Map::PresetDelete() {
    int n = RzComboBox_PreviewNode->currentIndex() + 1;
    if (n < 1) {
        Notify("请选择一个预置点", 2);
        return;
    }
    if (TRTVContext_Map* pane = PlayingPane()) pane->Play->PTZPreset(1, n, PTZSpeed);
}

void TForm_Map::PresetGoto() {
    int n = RzComboBox_PreviewNode->currentIndex() + 1;
    if (n < 1) {
        Notify("请选择一个预置点", 2);
        return;
    }
    if (TRTVContext_Map* pane = PlayingPane()) pane->Play->PTZPreset(2, n, PTZSpeed);
}

void TForm_Map::SliderPress() { SliderDragging = true; }

void TForm_Map::PictureSliderRelease() {
    TRTVContext_Map* pane = PlayingPane();
    int bright = 0, contrast = 0, saturation = 0, hue = 0;
    pictureSliders_->PictureValues(bright, contrast, saturation, hue);
    if (pane && CanOnPane(TCompetenceList::VideoParam)) pane->Play->SetVideoEffect(bright, contrast, saturation, hue);
    SliderDragging = false;
}

void TForm_Map::SoundSliderRelease() {
    if (TRTVContext_Map* pane = PlayingPane()) pane->Play->SetSoundVolume(RzTrackBar_Sound->value());
    SliderDragging = false;
}

void TForm_Map::SetDefaultPicture() {
    if (!PlayingPane()) return;
    pictureSliders_->ShowPosition(60);
    PictureSliderRelease();
}

void TForm_Map::RefreshSliders(uint32_t now) {
    if (currentPage_ != 1 || SliderDragging) return;
    TRTVContext_Map* pane = panes_->SelectedPane();
    if (!pane || now - pane->Play->ChangeTick <= 5000) return;
    TRTVPlay& play = *pane->Play;
    if (play.Playing)
        pictureSliders_->Show(play.Bright, play.Contrast, play.Saturation, play.Hue, play.Volume);
    else
        pictureSliders_->ShowPosition(50);
}

void TForm_Map::CruiseStart() {
    int row = ctGrid_Cruise->currentRow();
    TRTVContext_Map* pane = PlayingPane();
    if (pane && row >= 0) pane->Play->PTZCruise(1, row + 1, 0, 0, 0, PTZSpeed);
}

void TForm_Map::CruiseStop() {
    if (TRTVContext_Map* pane = PlayingPane()) pane->Play->PTZCruise(0, 0, 0, 0, 0, PTZSpeed);
}

void TForm_Map::CruiseSettings() {
    TRTVContext_Map* pane = PlayingPane();
    if (!pane) return;
    TForm_CruiseConfig dialog(info_, std::max(0, ctGrid_Cruise->currentRow()), *pane->Play, this);
    RunDialog(dialog);
}

bool TForm_Map::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    TRTVContext_Map* pane = PlayingPane();
    int arrow = key == Qt::Key_Left    ? 2
                : key == Qt::Key_Up    ? 0
                : key == Qt::Key_Right ? 3
                : key == Qt::Key_Down  ? 1
                                       : -1;
    if (arrow >= 0) {
        if (pane) pane->Play->PTZTurn(arrow, 0, PTZSpeed);
        return true;
    }
    if (!(modifiers & Qt::AltModifier)) return false;
    switch (key) {
        case Qt::Key_C:
            if (pane) pane->Play->Stop();
            return true;
        case Qt::Key_P:
            if (pane) pane->Play->Picture();
            return true;
        case Qt::Key_Q:
            if (pane) pane->Play->SoundOn ? pane->Play->CloseSound() : pane->Play->OpenSound();
            return true;
        case Qt::Key_V:
            if (pane) pane->Play->Recording ? pane->Play->StopRecord() : pane->Play->Record(std::string());
            return true;
        default:
            return false;
    }
}

bool TForm_Map::FormKeyUp(int key) {
    int arrow = key == Qt::Key_Left    ? 2
                : key == Qt::Key_Up    ? 0
                : key == Qt::Key_Right ? 3
                : key == Qt::Key_Down  ? 1
                                       : -1;
    if (arrow < 0) return false;
    if (TRTVContext_Map* pane = PlayingPane()) pane->Play->PTZTurn(arrow, 1, PTZSpeed);
    return true;
}

// ---- events ---------------------------------------------------------------------

bool TForm_Map::HotKey(QKeyEvent* key) {
    if (!info_.IniFile.HotKey_IsEnable) return false;
    const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Up || key->key() == Qt::Key_Right ||
                       key->key() == Qt::Key_Down;
    // A held arrow turns once: its repeats send nothing more.
    if (key->isAutoRepeat()) return arrow;
    if (key->type() == QEvent::KeyPress) return FormKeyDown(key->key(), key->modifiers());
    return FormKeyUp(key->key());
}

bool TForm_Map::eventFilter(QObject* watched, QEvent* event) {
    if (watched == RzPanel_RTV) {
        if (event->type() == QEvent::Resize) PlayResize();
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton && EditMode())
                PopupMenu_Map->popup(mouse->globalPosition().toPoint());
        }
        return false;
    }
    if (watched == RzTreeView_Remote->viewport()) {
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
            TreePress(RzTreeView_Remote->itemAt(mouse->position().toPoint()));
            TreeDblClicked = false;
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            TreeDoubleClick(RzTreeView_Remote->itemAt(mouse->position().toPoint()));
        }
        return false;
    }
    if (watched == Image_Direction) {
        auto* mouse = dynamic_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress) {
            PadPress(int(mouse->position().x()), int(mouse->position().y()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            PadRelease();
            return true;
        }
        return false;
    }
    if (watched == RzComboBox_PreviewNode && event->type() == QEvent::MouseButtonPress) PresetDropDown();
    return false;
}

}  // namespace Client
