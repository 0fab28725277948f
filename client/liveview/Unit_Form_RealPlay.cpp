#include "client/liveview/Unit_Form_RealPlay.h"

#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/liveview/Unit_Handler_Pinyin.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Handler_RTVContext.h"

#include "client/lib/ZorvikWithUIUtility.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QHeaderView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace Client {

namespace {

constexpr int kSideWidth = 240;
constexpr int kBottomHeight = 41;

QWidget* Panel(QWidget* parent, const char* name, const QString& style) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(style);
    return panel;
}

}  // namespace

TForm_RealPlay::TForm_RealPlay(TPublicInfo& info, QWidget* parent)
    : QWidget(parent),
      info_(info),
      panes_(std::make_unique<TRTVContextList>(info)),
      ptz_(std::make_unique<TPTZPanel>(info, [this] { return panes_->SelectedPane(); })),
      alarmStrip_(info) {
    setObjectName("Form_RealPlay");
    resize(920, 576);
    setStyleSheet("QWidget#Form_RealPlay{background-color:silver;}");
    setAttribute(Qt::WA_StyledBackground);
    setFont(QFont(QString::fromUtf8("宋体"), 9));

    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* playSide = new QWidget(this);
    auto* playColumn = new QVBoxLayout(playSide);
    playColumn->setContentsMargins(0, 0, 0, 0);
    playColumn->setSpacing(0);
    playArea_ =
        Panel(playSide, "RzPanel_Play", "QWidget#RzPanel_Play{background-color:grey; border:1px solid #4F535C;}");
    liveArea_ = Panel(playArea_, "RzPanel_RTV", "QWidget#RzPanel_RTV{background-color:#202020;}");
    auto* playLayout = new QVBoxLayout(playArea_);
    playLayout->setContentsMargins(1, 1, 1, 1);
    playLayout->addWidget(liveArea_);
    playColumn->addWidget(playArea_, 1);
    bottomBar_ = Panel(playSide, "RzPanel4", "QWidget#RzPanel4{background-color:rgb(143,151,154);}");
    bottomBar_->setFixedHeight(kBottomHeight);
    BuildBottomBar(bottomBar_);
    playColumn->addWidget(bottomBar_);
    alarmPanel_ = Panel(playSide, "RzPanel_Alarm", "QWidget#RzPanel_Alarm{background-color:rgb(107,108,110);}");
    alarmPanel_->setFixedHeight(0);
    BuildAlarmStrip(alarmPanel_);
    playColumn->addWidget(alarmPanel_);
    root->addWidget(playSide, 1);
    sidePanel_ = Panel(this, "RzPanel1", "QWidget#RzPanel1{background-color:rgb(143,151,154);}");
    sidePanel_->setFixedWidth(kSideWidth);
    BuildSidePanel(sidePanel_);
    root->addWidget(sidePanel_);

    Ask = [](const std::string& text) { return Zorvik::AskYesNo(text); };
    BuildPaneMenu();

    panes_->Init(liveArea_, paneMenu_);
    panes_->HookReports();
    info_.Windows.Set(TWindowTargets::RealPlay, this);

    signalTimer_ = new QTimer(this);
    signalTimer_->setObjectName("Timer_Signal");
    signalTimer_->setInterval(500);
    connect(signalTimer_, &QTimer::timeout, this, &TForm_RealPlay::SignalTick);
    signalTimer_->start();
    alarmTimer_ = new QTimer(this);
    alarmTimer_->setObjectName("Timer_Alarm");
    alarmTimer_->setInterval(1000);
    connect(alarmTimer_, &QTimer::timeout, this, &TForm_RealPlay::AlarmTick);
    alarmTimer_->start();

    LoadRemoteTree();
}

TForm_RealPlay::~TForm_RealPlay() {
    StopTimers();
    info_.Windows.Clear(TWindowTargets::RealPlay, this);
    // The reports must not reach panes that are going away.
    if (info_.CallBack) {
        info_.CallBack->SetHandler("RTV_Play", nullptr);
        info_.CallBack->SetHandler("RTV_GetRateBit", nullptr);
    }
    panes_->Clear();
}

void TForm_RealPlay::BuildBottomBar(QWidget* bar) {
    static constexpr int kX[10] = {328, 360, 392, 424, 456, 488, 520, 552, 584, 616};
    auto* alarm = new QToolButton(bar);
    alarm->setObjectName("Image_Alarm");
    alarm->setText(QString::fromUtf8("报警"));
    alarm->setGeometry(4, 10, 55, 21);
    connect(alarm, &QToolButton::clicked, this,
            [this] { alarmPanel_->setFixedHeight(alarmPanel_->height() > 0 ? 0 : 144); });
    for (int i = 0; i < 10; ++i) {
        int n = TRTVContextList::kLayouts[i];
        auto* button = new QToolButton(bar);
        button->setObjectName(QString("Image_Screen%1").arg(n));
        button->setText(QString::number(n));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setToolTip(QString::fromUtf8("%1画面").arg(n));
        button->setGeometry(kX[i], 10, 21, 21);
        connect(button, &QToolButton::clicked, this, [this, n] { SetLayout(n); });
    }
    auto* full = new QToolButton(bar);
    full->setObjectName("Image_FullScreen");
    full->setText(QString::fromUtf8("全屏"));
    full->setGeometry(650, 10, 40, 21);
    connect(full, &QToolButton::clicked, this, [this] { SetFullScreen(!info_.FullScreen); });
}

void TForm_RealPlay::BuildSidePanel(QWidget* side) {
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(9, 0, 0, 0);
    search_ = new QComboBox(side);
    search_->setObjectName("RzComboBox_Search");
    search_->setEditable(true);
    search_->setFixedSize(206, 20);
    search_->setStyleSheet("background-color:rgb(107,108,110); color:white;");
    search_->setInsertPolicy(QComboBox::NoInsert);
    connect(search_, &QComboBox::activated, this, &TForm_RealPlay::ChooseSearchItem);
    connect(search_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty() && search_->findText(text) < 0) Search(text);
    });
    column->addWidget(search_);
    remoteTree_ = new QTreeWidget(side);
    remoteTree_->setObjectName("RzTreeView_Remote");
    remoteTree_->setHeaderHidden(true);
    remoteTree_->setDragEnabled(true);
    connect(remoteTree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* node) { PlayNode(node); });
    column->addWidget(remoteTree_, 1);
    auto* control = Panel(side, "RzPanel8", "QWidget#RzPanel8{background-color:rgb(143,151,154);}");
    control->setFixedHeight(264);
    BuildControlPanel(control);
    column->addWidget(control);
}

void TForm_RealPlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (firstShown_) return;
    firstShown_ = true;
    static constexpr int kStartLayouts[] = {1, 4, 6, 8, 9, 13, 16};
    int mode = info_.IniFile.RealPlay_FormMode;
    SetLayout(mode >= 0 && mode < int(std::size(kStartLayouts)) ? kStartLayouts[mode] : 4);
    if (info_.IniFile.RealPlay_IsPlayLast) panes_->PlayList();
}

void TForm_RealPlay::SetLayout(int n) {
    panes_->Layout(n);
    if (auto* button = findChild<QToolButton*>(QString("Image_Screen%1").arg(n))) button->setChecked(true);
}

void TForm_RealPlay::LoadRemoteTree() {
    remoteTree_->clear();
    std::map<std::string, QTreeWidgetItem*> branches, hosts;
    auto node = [](QTreeWidgetItem* item, int kind, const std::string& id, const std::string& text) {
        item->setText(0, QString::fromStdString(text));
        item->setData(0, kNodeKindRole, kind);
        item->setData(0, kNodeIdRole, QString::fromStdString(id));
        return item;
    };
    info_.BranchList.ForEach([&](TBranch& branch) {
        branches[branch.BranchID] =
            node(new QTreeWidgetItem(remoteTree_), NodeBranch, branch.BranchID, branch.BranchName);
    });
    info_.RemoteHostList.ForEach([&](TRemoteHost& host) {
        auto at = branches.find(host.BranchID);
        auto* item = at != branches.end() ? new QTreeWidgetItem(at->second) : new QTreeWidgetItem(remoteTree_);
        hosts[host.RemoteHostID] = node(item, NodeRecorder, host.RemoteHostID, host.RemoteHostName);
    });
    info_.RemoteChannelList.ForEach([&](TRemoteChannel& channel) {
        if (channel.IsLocked) return;
        auto at = hosts.find(channel.RemoteHostID);
        if (at != hosts.end())
            node(new QTreeWidgetItem(at->second), NodeChannel, channel.ChannelID, channel.ChannelName);
    });
}

int TForm_RealPlay::Search(const QString& text) {
    QSignalBlocker block(search_);
    search_->clear();
    std::string wanted = text.toStdString();
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
        if (PinyinMatches(item->text(0).toStdString(), wanted))
            search_->addItem(item->text(0), QVariant::fromValue<void*>(item));
        for (int i = 0; i < item->childCount(); ++i) visit(item->child(i));
    };
    for (int i = 0; i < remoteTree_->topLevelItemCount(); ++i) visit(remoteTree_->topLevelItem(i));
    search_->setEditText(text);
    if (search_->count() > 0 && search_->isVisible()) search_->showPopup();
    return search_->count();
}

void TForm_RealPlay::ChooseSearchItem(int index) {
    if (index < 0 || index >= search_->count()) return;
    auto* item = static_cast<QTreeWidgetItem*>(search_->itemData(index).value<void*>());
    if (!item) return;
    remoteTree_->setCurrentItem(item);
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent()) up->setExpanded(true);
    search_->setFocus();
}

void TForm_RealPlay::PlayNode(QTreeWidgetItem* node) {
    if (!node || node->data(0, kNodeKindRole).toInt() != NodeChannel) return;
    TRTVContext* pane = panes_->SelectedPane();
    if (pane) pane->DropChannel(node->data(0, kNodeIdRole).toString().toStdString());
}

void TForm_RealPlay::SignalTick() { SignalTickAt(TRTVPlay::TickCount()); }

void TForm_RealPlay::SignalTickAt(uint32_t now) {
    // A tick may let events run; a second one must not start meanwhile.
    if (info_.ModuleSwitching || ticking_) return;
    ticking_ = true;
    if (!info_.Closing) {
        for (int i = 0; i < panes_->Count(); ++i) panes_->Items(i)->UpdateTag();
        tours_.Step(*panes_, now);
    }
    ticking_ = false;
}

void TForm_RealPlay::SetFullScreen(bool on) {
    info_.LayoutEnabled = false;
    info_.FullScreen = on;
    sidePanel_->setVisible(!on);
    bottomBar_->setVisible(!on);
    if (on)
        showFullScreen();
    else
        showNormal();
    info_.LayoutEnabled = true;
    panes_->ApplyLayout();
}

void TForm_RealPlay::StopTimers() {
    signalTimer_->stop();
    alarmTimer_->stop();
}

void TForm_RealPlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (info_.LayoutEnabled && panes_->LayoutMode > 0) {
        layout()->activate();
        panes_->ApplyLayout();
    }
}

bool TForm_RealPlay::event(QEvent* event) {
    if (TWindowMessage::NumberOf(event) == TRTVContext::kPaneSelected) return true;
    return QWidget::event(event);
}

}  // namespace Client

namespace Client {

QAction* TForm_RealPlay::Item(const char* name) { return paneMenu_->findChild<QAction*>(name); }

TRTVContext* TForm_RealPlay::Pane() { return panes_->SelectedPane(); }

bool TForm_RealPlay::CanOnPane(int right) {
    TRTVContext* pane = Pane();
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    return pane && info_.CompetenceList.Can(right, code, 2, pane->Play->ChannelID);
}

void TForm_RealPlay::BuildPaneMenu() {
    paneMenu_ = new QMenu(this);
    paneMenu_->setObjectName("PopupMenu_IN");
    connect(paneMenu_, &QMenu::aboutToShow, this, &TForm_RealPlay::PreparePaneMenu);
    auto add = [this](QMenu* menu, const char* name, const char* caption, std::function<void()> action) {
        QAction* item = menu->addAction(QString::fromUtf8(caption));
        item->setObjectName(name);
        item->setParent(paneMenu_);
        if (action) connect(item, &QAction::triggered, this, [action] { action(); });
        return item;
    };
    auto playing = [this] { return Pane() && Pane()->Play->Playing; };
    add(paneMenu_, "Menu_Picture", "抓图", [this, playing] {
        if (playing()) Pane()->Play->Picture();
    });
    add(paneMenu_, "Menu_RecordToLocal", "录像到本地", [this] {
        if (TRTVContext* pane = Pane())
            pane->Play->Recording ? pane->Play->StopRecord() : pane->Play->Record(std::string());
    });
    add(paneMenu_, "Menu_RecordToVOD", "录像到点播", [this] {
        if (TRTVContext* pane = Pane(); pane && pane->Play->RecordingToVOD) pane->StopRecordToVOD();
    });
    add(paneMenu_, "Menu_ChangeCodeType", "切换到子码流", [this] { ChangeCodeType(); });
    QMenu* window = paneMenu_->addMenu(QString::fromUtf8("切换窗口模式"));
    window->menuAction()->setObjectName("N8");
    window->menuAction()->setParent(paneMenu_);
    add(window, "Menu_FullXY", "全画面", [this] { SetAspect(0); });
    add(window, "Menu_4X3Y", " 4：3", [this] { SetAspect(1); });
    add(window, "Menu_16X9Y", "16：9", [this] { SetAspect(2); });
    QMenu* extra = paneMenu_->addMenu(QString::fromUtf8("高级功能"));
    extra->menuAction()->setObjectName("N6");
    extra->menuAction()->setParent(paneMenu_);
    add(extra, "Menu_Sound", "监听开", [this] {
        if (TRTVContext* pane = Pane()) pane->Play->SoundOn ? pane->Play->CloseSound() : pane->Play->OpenSound();
    });
    add(extra, "Menu_Rain", "雨刷开", [this] {
        if (TRTVContext* pane = Pane()) pane->Play->WiperOn ? pane->Play->StopRain() : pane->Play->Rain();
    });
    add(extra, "Menu_Light", "灯光开", [this] {
        if (TRTVContext* pane = Pane()) pane->Play->LightOn ? pane->Play->StopLight() : pane->Play->Light();
    });
    add(extra, "Menu_Zoom", "电子放大", [this, playing] {
        if (playing()) Pane()->ZoomMode ? Pane()->ZoomOff() : Pane()->ZoomOn();
    });
    paneMenu_->addSeparator();
    add(paneMenu_, "Menu_Close", "关闭", [this] { CloseSelected(); });
    add(paneMenu_, "Menu_CloseAll", "关闭全部", [this] { panes_->StopAll(); });
    add(paneMenu_, "Menu_Tag", "隐藏标题框", [this] {
        if (TRTVContext* pane = Pane()) pane->Arrange(!pane->ShowTag);
    });
    add(paneMenu_, "Menu_TagAll", "显示所有标题框", [this] { ToggleAllTags(); });
    paneMenu_->addSeparator();
    add(paneMenu_, "Menu_AllFullScreen", "全屏", [this] { SetFullScreen(!info_.FullScreen); });
    add(paneMenu_, "Menu_StopScroll", "停止轮巡", [this] {
        TRTVContext* pane = Pane();
        if (!pane || !pane->Play->InTour || !tours_.Find(pane->Play->TourGroupID)) return;
        std::string group = pane->Play->TourGroupID;
        for (int i = 0; i < panes_->Count(); ++i)
            if (panes_->Items(i)->Play->InTour && panes_->Items(i)->Play->TourGroupID == group)
                panes_->Items(i)->Play->StopTour();
        tours_.Stop(group);
    });
}

void TForm_RealPlay::PreparePaneMenu() {
    TRTVContext* pane = Pane();
    if (!pane) return;
    TRTVPlay& play = *pane->Play;
    bool anyTag = false;
    for (int i = 0; i < panes_->LayoutMode && i < panes_->Count(); ++i) anyTag = anyTag || panes_->Items(i)->ShowTag;
    auto caption = [this](const char* name, bool on, const char* whenOn, const char* whenOff) {
        Item(name)->setText(QString::fromUtf8(on ? whenOn : whenOff));
    };
    caption("Menu_TagAll", anyTag, "隐藏所有标题框", "显示所有标题框");
    caption("Menu_RecordToLocal", play.Recording, "停止录像到本地", "录像到本地");
    caption("Menu_RecordToVOD", play.RecordingToVOD, "停止录像到点播", "录像到点播");
    caption("Menu_Sound", play.SoundOn, "声音关", "声音开");
    caption("Menu_Rain", play.WiperOn, "雨刷关", "雨刷开");
    caption("Menu_Light", play.LightOn, "灯光关", "灯光开");
    caption("Menu_Tag", pane->ShowTag, "隐藏标题框", "显示标题框");
    caption("Menu_ChangeCodeType", play.CodeType == 1, "切换到主码流", "切换到子码流");
    caption("Menu_AllFullScreen", info_.FullScreen, "退出全屏", "全屏");
    static const char* const kTop[] = {
        "Menu_Picture",  "Menu_RecordToLocal", "Menu_RecordToVOD", "Menu_ChangeCodeType", "N8", "N6", "Menu_Close",
        "Menu_CloseAll", "Menu_Tag",           "Menu_TagAll",      "Menu_AllFullScreen"};
    static const char* const kIdle[] = {"Menu_CloseAll", "Menu_Tag", "Menu_TagAll", "Menu_AllFullScreen"};
    for (const char* name : kTop) {
        bool enabled = play.Playing || std::any_of(std::begin(kIdle), std::end(kIdle),
                                                   [&](const char* idle) { return std::string(idle) == name; });
        Item(name)->setEnabled(enabled);
        Item(name)->setVisible(!play.InTour);
    }
    if (play.Playing) {
        // VOD recording needs the recorder's VOD server, which this client
        // does not list: the item only stops a running recording.
        Item("Menu_RecordToVOD")->setEnabled(play.RecordingToVOD);
        Item("Menu_Picture")->setEnabled(CanOnPane(TCompetenceList::Snapshot));
        Item("Menu_RecordToLocal")->setEnabled(CanOnPane(TCompetenceList::Record));
    }
    Item("Menu_StopScroll")->setVisible(play.InTour);
    Item("Menu_StopScroll")->setEnabled(play.InTour);
}

void TForm_RealPlay::CloseSelected() {
    TRTVContext* pane = Pane();
    if (!pane || !pane->Play->Playing) return;
    if (pane->Play->Recording && !Ask("通道正在录像，关闭播放将关闭录像")) return;
    pane->StopPlay();
}

void TForm_RealPlay::ChangeCodeType() {
    TRTVContext* pane = Pane();
    if (!pane || !pane->Play->Playing) return;
    if (pane->Play->Recording && !Ask("此操作会关闭录像，\r\n是否继续？")) return;
    pane->Play->Replay(pane->Play->CodeType == 1 ? 0 : 1);
}

void TForm_RealPlay::SetAspect(int mode) {
    TRTVContext* pane = Pane();
    if (!pane || pane->AspectMode == mode) return;
    pane->AspectMode = mode;
    pane->Arrange(pane->ShowTag);
}

void TForm_RealPlay::ToggleAllTags() {
    bool hide = Item("Menu_TagAll")->text() == QString::fromUtf8("隐藏所有标题框");
    for (int i = 0; i < panes_->Count(); ++i) panes_->Items(i)->Arrange(!hide);
}

bool TForm_RealPlay::HotKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    TRTVContext* pane = Pane();
    bool ctrl = modifiers & Qt::ControlModifier, alt = modifiers & Qt::AltModifier;
    bool playing = pane && pane->Play->Playing;
    static const std::pair<int, int> kArrows[] = {
        {Qt::Key_Left, 2}, {Qt::Key_Up, 0}, {Qt::Key_Right, 3}, {Qt::Key_Down, 1}};
    for (auto [arrow, kind] : kArrows)
        if (key == arrow) {
            if (playing && CanOnPane(TCompetenceList::PTZ)) pane->Play->PTZTurn(kind, 0, ptz_->Speed);
            return true;
        }
    if (ctrl && key == Qt::Key_0) {
        SetFullScreen(!info_.FullScreen);
        return true;
    }
    static const int kDigitLayouts[] = {1, 4, 6, 8, 9, 13, 16};
    if (ctrl && key >= Qt::Key_1 && key <= Qt::Key_7) {
        SetLayout(kDigitLayouts[key - Qt::Key_1]);
        return true;
    }
    if (!alt) return false;
    switch (key) {
        case Qt::Key_C:
            if (playing) pane->Play->Stop();
            return true;
        case Qt::Key_P:
            if (playing && CanOnPane(TCompetenceList::Snapshot)) pane->Play->Picture();
            return true;
        case Qt::Key_Q:
            if (playing) pane->Play->SoundOn ? pane->Play->CloseSound() : pane->Play->OpenSound();
            return true;
        case Qt::Key_V:
            if (playing && CanOnPane(TCompetenceList::Record))
                pane->Play->Recording ? pane->Play->StopRecord() : pane->Play->Record(std::string());
            return true;
        default:
            return false;
    }
}

bool TForm_RealPlay::HotKeyUp(int key) {
    static const std::pair<int, int> kArrows[] = {
        {Qt::Key_Left, 2}, {Qt::Key_Up, 0}, {Qt::Key_Right, 3}, {Qt::Key_Down, 1}};
    TRTVContext* pane = Pane();
    for (auto [arrow, kind] : kArrows)
        if (key == arrow) {
            if (pane && pane->Play->Playing) pane->Play->PTZTurn(kind, 1, ptz_->Speed);
            return true;
        }
    return false;
}

void TForm_RealPlay::keyPressEvent(QKeyEvent* event) {
    if (info_.IniFile.HotKey_IsEnable && !event->isAutoRepeat() && HotKeyDown(event->key(), event->modifiers())) return;
    QWidget::keyPressEvent(event);
}

void TForm_RealPlay::keyReleaseEvent(QKeyEvent* event) {
    if (info_.IniFile.HotKey_IsEnable && !event->isAutoRepeat() && HotKeyUp(event->key())) return;
    QWidget::keyReleaseEvent(event);
}

}  // namespace Client

namespace Client {

void TForm_RealPlay::BuildControlPanel(QWidget* control) {
    auto* row = new QHBoxLayout(control);
    row->setContentsMargins(0, 8, 0, 0);
    auto* pages = new QStackedWidget(control);
    row->addWidget(pages, 1);
    auto* tabs = new QVBoxLayout;
    row->addLayout(tabs);
    const char* tabNames[][2] = {{"Image_21", "云台"}, {"Image_22", "图像"}, {"Image_23", "巡航"}};
    for (int i = 0; i < 3; ++i) {
        auto* tab = new QToolButton(control);
        tab->setObjectName(tabNames[i][0]);
        tab->setText(QString::fromUtf8(tabNames[i][1]));
        tab->setFixedWidth(20);
        tab->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(tab, &QToolButton::clicked, pages, [pages, i] { pages->setCurrentIndex(i); });
        tabs->addWidget(tab);
    }
    tabs->addStretch();

    // PTZ page: the direction pad, the lens buttons and the speed.
    auto* ptzPage = new QWidget(pages);
    ptzPage->setObjectName("RzPanel_21");
    auto* pad = new QLabel(ptzPage);
    pad->setObjectName("Image_Direction");
    pad->setGeometry(10, 4, 120, 120);
    pad->setStyleSheet("background-color:#6B6C6E; border-radius:60px;");
    pad->installEventFilter(this);
    const char* lenses[][2] = {{"Image_Zoom_Down", "调焦"}, {"Image_Zoom_Up", "调焦"},   {"Image_Fouce_Down", "聚焦"},
                               {"Image_Fouce_Up", "聚焦"},  {"Image_Iris_Down", "光圈"}, {"Image_Iris_Up", "光圈"}};
    for (int kind = 0; kind < 6; ++kind) {
        auto* lens = new QToolButton(ptzPage);
        lens->setObjectName(lenses[kind][0]);
        lens->setToolTip(QString::fromUtf8(lenses[kind][1]));
        lens->setText(kind % 2 ? "-" : "+");
        lens->setGeometry(140 + (kind % 2) * 30, 10 + (kind / 2) * 30, 24, 24);
        connect(lens, &QToolButton::pressed, this, [this, kind] { ptz_->LensPress(kind); });
        connect(lens, &QToolButton::released, this, [this, kind] { ptz_->LensRelease(kind); });
    }
    auto* speedLabel = new QLabel(QString::fromUtf8("云台转速："), ptzPage);
    speedLabel->setGeometry(10, 132, 70, 20);
    auto* speed = new QSlider(Qt::Horizontal, ptzPage);
    speed->setObjectName("RzTrackBar_CtrlSpeed");
    speed->setRange(0, 10);
    speed->setValue(ptz_->Speed);
    speed->setGeometry(80, 132, 120, 20);
    connect(speed, &QSlider::sliderReleased, this, [this, speed] { ptz_->Speed = speed->value(); });
    connect(speed, &QSlider::valueChanged, this, [this](int value) { ptz_->Speed = value; });
    pages->addWidget(ptzPage);

    // Picture page: four picture sliders and the volume.
    auto* picturePage = new QWidget(pages);
    picturePage->setObjectName("RzPanel_22");
    const char* sliders[][2] = {{"RzTrackBar_Bright", "亮度"},
                                {"RzTrackBar_Contrast", "对比度"},
                                {"RzTrackBar_Saturation", "饱和度"},
                                {"RzTrackBar_Hue", "色度"},
                                {"RzTrackBar_Sound", "音量"}};
    const int design[] = {50, 50, 51, 51, 50};
    QSlider* made[5];
    for (int i = 0; i < 5; ++i) {
        auto* label = new QLabel(QString::fromUtf8(sliders[i][1]), picturePage);
        label->setGeometry(6, 8 + i * 30, 50, 20);
        made[i] = new QSlider(Qt::Horizontal, picturePage);
        made[i]->setObjectName(sliders[i][0]);
        made[i]->setRange(0, 100);
        made[i]->setValue(design[i]);
        made[i]->setGeometry(56, 8 + i * 30, 140, 20);
        connect(made[i], &QSlider::sliderPressed, this, [this] { ptz_->SliderDragging = true; });
    }
    auto pictureRelease = [this, made] {
        ptz_->PictureRelease(made[0]->value(), made[1]->value(), made[2]->value(), made[3]->value());
    };
    for (int i = 0; i < 4; ++i) connect(made[i], &QSlider::sliderReleased, this, pictureRelease);
    connect(made[4], &QSlider::sliderReleased, this, [this, made] { ptz_->VolumeRelease(made[4]->value()); });
    auto* defaults = new QToolButton(picturePage);
    defaults->setObjectName("RzToolButton_SetDefault");
    defaults->setText(QString::fromUtf8("默认"));
    defaults->setGeometry(56, 160, 60, 22);
    connect(defaults, &QToolButton::clicked, this, [this, made, pictureRelease] {
        TRTVContext* pane = panes_->SelectedPane();
        if (!pane || !pane->Play->Playing) return;
        for (QSlider* slider : made) slider->setValue(60);
        pictureRelease();
    });
    pages->addWidget(picturePage);

    auto* cruisePage = new QWidget(pages);
    cruisePage->setObjectName("RzPanel_23");
    pages->addWidget(cruisePage);
}

bool TForm_RealPlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched->objectName() == "Image_Direction") {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            ptz_->PadPress(int(mouse->position().x()), int(mouse->position().y()));
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            ptz_->PadRelease();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Client

namespace Client {

void TForm_RealPlay::BuildAlarmStrip(QWidget* strip) {
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* buttons = new QVBoxLayout;
    buttons->setContentsMargins(2, 2, 2, 2);
    const char* defs[][3] = {{"Image_Alarm_Deal", "处理", "处"},
                             {"Image_Alarm_Play", "播放", "播"},
                             {"Image_Alarm_Distort", "误报", "误"},
                             {"Image_Alarm_Lock", "锁定", "锁"}};
    for (auto& def : defs) {
        auto* button = new QToolButton(strip);
        button->setObjectName(def[0]);
        button->setToolTip(QString::fromUtf8(def[1]));
        button->setText(QString::fromUtf8(def[2]));
        button->setFixedSize(28, 28);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    row->addLayout(buttons);
    // While locked the strip neither takes new alarms nor drops old ones.
    connect(strip->findChild<QToolButton*>("Image_Alarm_Lock"), &QToolButton::clicked, this, [this] {
        if (alarmTimer_->isActive())
            alarmTimer_->stop();
        else
            alarmTimer_->start();
    });
    alarmGrid_ = new QTableWidget(0, 5, strip);
    alarmGrid_->setObjectName("ctGrid_Alarm");
    alarmGrid_->setHorizontalHeaderLabels({QString::fromUtf8("时间"), QString::fromUtf8("报警内容"),
                                           QString::fromUtf8("报警类型"), QString::fromUtf8("报警源"),
                                           QString::fromUtf8("状态")});
    alarmGrid_->verticalHeader()->hide();
    alarmGrid_->horizontalHeader()->setStretchLastSection(true);
    alarmGrid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    alarmGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    row->addWidget(alarmGrid_, 1);
}

void TForm_RealPlay::AlarmTick() { AlarmTickAt(std::time(nullptr)); }

void TForm_RealPlay::AlarmTickAt(std::time_t now) {
    int current = alarmGrid_->currentRow();
    alarmStrip_.Tick(now, current);
    const auto& rows = alarmStrip_.Rows();
    alarmGrid_->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < 5; ++c)
            alarmGrid_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows[r].Cells[c])));
    if (current >= 0)
        alarmGrid_->setCurrentCell(current, 0);
    else
        alarmGrid_->setCurrentItem(nullptr);
}

}  // namespace Client
