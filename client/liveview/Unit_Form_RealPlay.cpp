/*
 * Builds the live view window and passes its events on to helper objects that do the work: panes,
 * trees, pane menu, keys, full screen and control pages. The constructor creates the widgets and
 * connects the callbacks; the first show loads the trees, applies the saved layout and tabs and
 * may resume playing. After that a 500 ms timer refreshes tags, sliders, trees and tours. Buttons
 * are found again by object name, and a dynamic property "Tag" on them holds which tab is active
 * and which strip is open, so names and tab numbers must stay in step.
 */
#include "client/liveview/Unit_Form_RealPlay.h"

#include "client/core/Unit_Handler_ControlCallBack.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Handler_RTVContext.h"
#include "client/widgets/Unit_Form_CommonDialog.h"
#include "client/widgets/Unit_Handler_KeyFirst.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QResizeEvent>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Client {

namespace {

constexpr int kSideWidth = 240;
constexpr int kBottomHeight = 41;
constexpr int kAlarmHeight = 144;
constexpr int kControlHeight = 264;
// Height the control panel keeps when collapsed; unlike the alarm strip it does not go down to 0.
constexpr int kControlStrip = 8;

// Each style passed in selects the panel by its object name, so the background and border do not
// spread to the widgets inside it. The name in the style must therefore equal the name argument.
QWidget* Panel(QWidget* parent, const char* name, const QString& style) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(style);
    return panel;
}

// A tab of a vertical tab strip: text top to bottom, checked while active.
QToolButton* Tab(QWidget* parent, int number, const char* caption) {
    auto* tab = new QToolButton(parent);
    tab->setObjectName(QString("Image_%1").arg(number));
    QString vertical;
    // Each character gets its own line: a caption of two characters becomes character, break,
    // character, break, and trimmed() then drops the last break.
    for (QChar c : QString::fromUtf8(caption)) vertical += QString(c) + "\n";
    tab->setText(vertical.trimmed());
    tab->setCheckable(true);
    tab->setStyleSheet(
        "QToolButton{background-color:rgb(107,108,110); color:white; border:0px;}"
        "QToolButton:checked{background-color:rgb(72,191,223); color:black;}");
    return tab;
}

}  // namespace

// ptz_ receives a function instead of a pane, so it gets the pane selected at the moment it asks,
// not the one from construction time.
TForm_RealPlay::TForm_RealPlay(TPublicInfo& info, QWidget* parent)
    : QWidget(parent),
      info_(info),
      panes_(std::make_unique<TRTVContextList>(info)),
      ptz_(std::make_unique<TPTZPanel>(info, [this] { return panes_->SelectedPane(); })),
      alarmStrip_(info),
      trees_(info, *panes_, tours_, Dialogs, Ask),
      paneMenu_(info, *panes_, trees_, Dialogs, Ask),
      keys_(info, *panes_, trees_, *ptz_),
      fullScreen_(info, *panes_, *this),
      pages_(info, *panes_, *ptz_, Dialogs) {
    setObjectName("Form_RealPlay");
    resize(920, 576);
    setStyleSheet("QWidget#Form_RealPlay{background-color:silver;}");
    setAttribute(Qt::WA_StyledBackground);
    setFont(QFont(QString::fromUtf8("宋体"), 9));
    setFocusPolicy(Qt::StrongFocus);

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
    liveArea_->installEventFilter(this);
    auto* playLayout = new QVBoxLayout(playArea_);
    playLayout->setContentsMargins(1, 1, 1, 1);
    playLayout->addWidget(liveArea_);
    // The only stretching item of the column: whatever height the bottom bar and the alarm strip
    // give up goes to the picture area.
    playColumn->addWidget(playArea_, 1);
    bottomBar_ = Panel(playSide, "RzPanel4", "QWidget#RzPanel4{background-color:rgb(143,151,154);}");
    bottomBar_->setFixedHeight(kBottomHeight);
    BuildBottomBar(bottomBar_);
    playColumn->addWidget(bottomBar_);
    alarmPanel_ = Panel(playSide, "RzPanel_Alarm", "QWidget#RzPanel_Alarm{background-color:rgb(107,108,110);}");
    // Starts closed; ToggleAlarmStrip gives it its height.
    alarmPanel_->setFixedHeight(0);
    BuildAlarmStrip(alarmPanel_);
    playColumn->addWidget(alarmPanel_);
    root->addWidget(playSide, 1);
    sidePanel_ = Panel(this, "RzPanel1", "QWidget#RzPanel1{background-color:rgb(143,151,154);}");
    sidePanel_->setFixedWidth(kSideWidth);
    BuildSidePanel(sidePanel_);
    root->addWidget(sidePanel_);

    // Only the OK button counts as yes; any other result of the dialog is a no.
    Ask = [this](const std::string& title, const std::string& text) {
        return ShowCommonDialog(this, QString::fromStdString(title), QString::fromStdString(text)) ==
               TForm_CommonDialog::kOK;
    };
    paneMenu_.Build(this);
    trees_.BuildMenus(this);
    trees_.SetLayout = [this](int n) { SetLayout(n); };
    // Copies the callback assigned just above, so the two assignments cannot change places.
    keys_.SetLayout = trees_.SetLayout;
    paneMenu_.FullScreen = keys_.FullScreen = [this] { fullScreen_.Toggle(); };
    fullScreen_.ShowFullScreenLayout = [this](bool on) { SetFullScreenLayout(on); };
    // A tree node or button with the keyboard would keep the arrows' press
    // and leave the window only their release: the turn's stop without its start.
    new TKeyFirst(this, [this](QKeyEvent* key) { return keys_.Take(*key); });

    // Needs both the finished live area and the menu that paneMenu_.Build creates, hence its place
    // after them.
    panes_->Init(liveArea_, paneMenu_.Menu());
    panes_->HookReports();
    info_.Windows.Set(TWindowTargets::RealPlay, this);

    signalTimer_ = new QTimer(this);
    signalTimer_->setObjectName("Timer_Signal");
    signalTimer_->setInterval(500);
    connect(signalTimer_, &QTimer::timeout, this, &TForm_RealPlay::SignalTick);
    // Ticks run from construction on, not from the first show, so SignalTickAt must cope with a
    // window that has not loaded its trees yet.
    signalTimer_->start();
    alarmTimer_ = new QTimer(this);
    alarmTimer_->setObjectName("Timer_Alarm");
    alarmTimer_->setInterval(1000);
    connect(alarmTimer_, &QTimer::timeout, this, [this] { alarmStrip_.TickGrid(std::time(nullptr)); });
    alarmTimer_->start();
}

// The order is deliberate: timers first, then the window registration and the report handlers, and
// the panes last, so that nothing can still call into a pane while it is taken down.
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
    // Runs parallel to kLayouts: entry i is the left edge of the button for layout i. A change to
    // the number of layouts needs the same change here and in the loop.
    static constexpr int kX[10] = {328, 360, 392, 424, 456, 488, 520, 552, 584, 616};
    bar->setStyleSheet(bar->styleSheet() +
                       "QToolButton{background-color:rgb(107,108,110); color:white; border:0px;}"
                       "QToolButton:hover{background-color:rgb(72,191,223); color:black;}"
                       "QToolButton:checked{background-color:rgb(234,157,1); color:black;}");
    auto* alarm = new QToolButton(bar);
    alarm->setObjectName("Image_Alarm");
    alarm->setText(QString::fromUtf8("报警"));
    alarm->setCheckable(true);
    alarm->setGeometry(4, 10, 55, 21);
    connect(alarm, &QToolButton::clicked, this, &TForm_RealPlay::ToggleAlarmStrip);
    for (int i = 0; i < 10; ++i) {
        // Captured by value below, so each button keeps its own pane count after the loop has
        // moved on.
        int n = TRTVContextList::kLayouts[i];
        auto* button = new QToolButton(bar);
        button->setObjectName(QString("Image_Screen%1").arg(n));
        button->setText(QString::number(n));
        button->setCheckable(true);
        button->setToolTip(QString::fromUtf8("%1画面").arg(n));
        button->setGeometry(kX[i], 10, 21, 21);
        connect(button, &QToolButton::clicked, this, [this, n] { SetLayout(n); });
    }
    auto* full = new QToolButton(bar);
    full->setObjectName("Image_FullScreen");
    full->setText(QString::fromUtf8("全屏"));
    full->setGeometry(650, 10, 40, 21);
    connect(full, &QToolButton::clicked, &fullScreen_, &TRealPlayFullScreen::Toggle);
}

void TForm_RealPlay::BuildSidePanel(QWidget* side) {
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(9, 0, 0, 0);
    column->setSpacing(0);
    auto* treeArea = Panel(side, "RzPanel9", "QWidget#RzPanel9{background-color:rgb(143,151,154);}");
    BuildTreeArea(treeArea);
    column->addWidget(treeArea, 1);
    controlPanel_ = Panel(side, "RzPanel8", "QWidget#RzPanel8{background-color:rgb(143,151,154);}");
    // Fixed height, while the tree area above stretches: collapsing this panel gives its room to
    // the trees.
    controlPanel_->setFixedHeight(kControlHeight);
    BuildControlPanel(controlPanel_);
    column->addWidget(controlPanel_);
}

// The number in which ties the view to its tree in trees_, and later SetCurrent calls use the same
// number. Nodes can be dragged out of the view, but it accepts no drops.
QTreeWidget* TForm_RealPlay::NewTree(QWidget* parent, const char* name, int which) {
    auto* view = new QTreeWidget(parent);
    view->setObjectName(name);
    view->setHeaderHidden(true);
    view->setDragEnabled(true);
    view->setDragDropMode(QAbstractItemView::DragOnly);
    view->setStyleSheet("QTreeWidget{background-color:rgb(107,108,110); color:white;}");
    connect(view, &QTreeWidget::itemDoubleClicked, &trees_, &TRealPlayTrees::DoubleClick);
    trees_.Attach(which, view);
    return view;
}

void TForm_RealPlay::BuildTreeArea(QWidget* area) {
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    search_ = new QComboBox(area);
    search_->setObjectName("RzComboBox_Search");
    search_->setEditable(true);
    search_->setFixedSize(206, 20);
    search_->setStyleSheet("background-color:rgb(107,108,110); color:white;");
    // Without this, Enter in the editable box would add the typed text as an item of its own.
    search_->setInsertPolicy(QComboBox::NoInsert);
    // The matches show in a list that leaves the keyboard with the box: the
    // operator keeps typing while it follows, and picks with the arrows and
    // Enter or the mouse.
    auto* searchList = new QCompleter(search_->model(), search_);
    searchList->setObjectName("SearchList");
    // Shows the whole list without matching it against the typed text, so an entry need not begin
    // with that text. Choosing the entries is left to trees_, which hears of each edit through
    // SearchTextChanged.
    searchList->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    searchList->setCaseSensitivity(Qt::CaseInsensitive);
    search_->setCompleter(searchList);
    trees_.AttachSearch(search_, searchList);
    // The overload with an index is used because the entry carries its node as a pointer under
    // UserRole. The overload with a text could not tell two nodes of the same name apart.
    connect(searchList, qOverload<const QModelIndex&>(&QCompleter::activated), &trees_,
            [this](const QModelIndex& index) { trees_.ChooseSearchNode(index.data(Qt::UserRole).value<void*>()); });
    connect(search_, &QComboBox::activated, &trees_, &TRealPlayTrees::ChooseSearchItem);
    connect(search_, &QComboBox::editTextChanged, &trees_, &TRealPlayTrees::SearchTextChanged);
    column->addWidget(search_);
    treePages_ = new QStackedWidget(area);
    column->addWidget(treePages_, 1);
    row->addLayout(column, 1);

    auto* devicePage = new QWidget(treePages_);
    devicePage->setObjectName("RzPanel_11");
    auto* deviceColumn = new QVBoxLayout(devicePage);
    deviceColumn->setContentsMargins(0, 0, 0, 0);
    deviceColumn->setSpacing(0);
    auto* subTabs = new QHBoxLayout;
    const char* subCaptions[] = {"常用", "设备", "自定义"};
    for (int i = 0; i < 3; ++i) {
        auto* tab = new QToolButton(devicePage);
        // Gives Image_31 to Image_33, the numbers that ClickTab splits into group and position.
        tab->setObjectName(QString("Image_%1").arg(31 + i));
        tab->setText(QString::fromUtf8(subCaptions[i]));
        tab->setCheckable(true);
        tab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tab->setStyleSheet(
            "QToolButton{background-color:rgb(107,108,110); color:white; border:0px; height:20px;}"
            "QToolButton:checked{background-color:rgb(72,191,223); color:black;}");
        connect(tab, &QToolButton::clicked, this, [this, i] { ClickTab(31 + i); });
        subTabs->addWidget(tab);
    }
    deviceColumn->addLayout(subTabs);
    devicePages_ = new QStackedWidget(devicePage);
    const char* deviceTrees[][2] = {{"RzPanel_31", "RzTreeView_OftenUse"},
                                    {"RzPanel_32", "RzTreeView_Remote"},
                                    {"RzPanel_33", "RzTreeView_SelfDefine"}};
    // A page of a stack that holds one tree.
    auto treePage = [this](QStackedWidget* stack, const char* page, const char* tree, int which) {
        auto* holder = new QWidget(stack);
        holder->setObjectName(page);
        auto* fill = new QVBoxLayout(holder);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(NewTree(holder, tree, which));
        stack->addWidget(holder);
    };
    // Relies on the three device trees having consecutive numbers in the order of their pages.
    // ClickTab also uses the page index directly as the tree number, so TreeOftenUse has to be 0.
    for (int i = 0; i < 3; ++i) treePage(devicePages_, deviceTrees[i][0], deviceTrees[i][1], TreeOftenUse + i);
    deviceColumn->addWidget(devicePages_, 1);
    treePages_->addWidget(devicePage);
    const char* groupTrees[][2] = {{"RzPanel_12", "RzTreeView_Preview"}, {"RzPanel_13", "RzTreeView_Scene"}};
    for (int i = 0; i < 2; ++i) treePage(treePages_, groupTrees[i][0], groupTrees[i][1], TreePreview + i);

    auto* strip = Panel(area, "RzPanel12", "QWidget#RzPanel12{background-color:rgb(143,151,154);}");
    strip->setFixedWidth(20);
    auto* tabs = new QVBoxLayout(strip);
    tabs->setContentsMargins(0, 22, 0, 0);
    tabs->setSpacing(2);
    const char* captions[] = {"设备", "轮循组", "场景"};
    for (int i = 0; i < 3; ++i) {
        QToolButton* tab = Tab(strip, 11 + i, captions[i]);
        tab->setFixedSize(20, 64);
        connect(tab, &QToolButton::clicked, this, [this, i] { ClickTab(11 + i); });
        tabs->addWidget(tab);
    }
    tabs->addStretch();
    row->addWidget(strip);
    // Gives trees_ a current tree until FormShow selects the tabs.
    trees_.SetCurrent(TreeRemote);
}

void TForm_RealPlay::ClickTab(int tab) {
    // The tens digit is the group and the ones digit the position counted from 1: tab 32 gives
    // group 3, index 1, the second device sub-tab.
    int group = tab / 10, index = tab % 10 - 1;
    for (int i = 1; i <= 3; ++i)
        if (auto* other = findChild<QToolButton*>(QString("Image_%1").arg(group * 10 + i))) {
            // A click has already flipped the button, so clicking the active tab would leave it
            // unmarked; setting all buttons of the group puts that right.
            other->setChecked(i - 1 == index);
            other->setProperty("Tag", i - 1 == index ? 1 : 0);
        }
    switch (group) {
        case 1:
            treePages_->setCurrentIndex(index);
            // Tab 11 has no tree of its own: the sub-page shown inside it decides. If sub-tab 33
            // was chosen before, currentIndex() is 2 and the third device tree becomes current
            // again.
            trees_.SetCurrent(index == 1 ? TreePreview : index == 2 ? TreeScene : devicePages_->currentIndex());
            break;
        case 2:
            controlPages_->setCurrentIndex(index);
            break;
        case 3:
            devicePages_->setCurrentIndex(index);
            trees_.SetCurrent(index);
            // Reloaded on each click of its tab, so the list is fresh whenever the operator turns
            // to it.
            if (index == TreeOftenUse) trees_.ReloadOftenUse();
            break;
        default:
            break;
    }
}

// Reads the Tag that ClickTab sets, so a tab never clicked and a number without a button both give
// false.
bool TForm_RealPlay::TabActive(int tab) {
    auto* button = findChild<QToolButton*>(QString("Image_%1").arg(tab));
    return button && button->property("Tag").toInt() == 1;
}

void TForm_RealPlay::ToggleControlPanel() {
    auto* button = findChild<QToolButton*>("Image_Map_Up");
    // Tag 1 means collapsed. A button without a Tag reads as 0, so the first call shrinks the
    // panel from 264 to 8 and the second restores it.
    bool collapsed = button->property("Tag").toInt() == 1;
    controlPanel_->setFixedHeight(collapsed ? kControlHeight : kControlStrip);
    button->setArrowType(collapsed ? Qt::DownArrow : Qt::UpArrow);
    button->setProperty("Tag", collapsed ? 0 : 1);
}

void TForm_RealPlay::ToggleAlarmStrip() {
    auto* button = findChild<QToolButton*>("Image_Alarm");
    // The real height decides which way to switch. The Tag records the choice for
    // SetFullScreenLayout, which sets the height to 0 and later has to know whether to bring the
    // strip back.
    bool show = alarmPanel_->height() < 2;
    alarmPanel_->setFixedHeight(show ? kAlarmHeight : 0);
    button->setChecked(show);
    button->setProperty("Tag", show ? 1 : 0);
}

void TForm_RealPlay::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

// Another module shown in our place gets the held keys' releases: their
// turns stop now.
void TForm_RealPlay::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    keys_.Held().EndAll();
}

void TForm_RealPlay::FormShow() {
    // Show events come each time the window appears again; loading once keeps the layout, the tabs
    // and the running panes as the operator left them.
    if (shownOnce_) return;
    shownOnce_ = true;
    if (auto* speed = findChild<QSlider*>("RzTrackBar_CtrlSpeed")) ptz_->Speed = speed->value();
    trees_.Load();
    trees_.ExpandFirstNodes();
    // Applies the pending widget sizes now, so that the live area has its real size when SetLayout
    // divides it into panes.
    layout()->activate();
    // The settings name one of the layouts of up to 16 panes by its place.
    int mode = info_.IniFile.RealPlay_FormMode;
    // Settings 0 to 6 pick the entry at that place in kLayouts; any other number falls back to
    // four panes.
    SetLayout(mode >= 0 && mode <= 6 ? TRTVContextList::kLayouts[mode] : 4);
    if (!info_.IniFile.RealPlay_IsShowTag)
        for (int i = 0; i < panes_->Count(); ++i) panes_->Items(i)->Arrange(false);
    // The device sub-tab first, so that the search box searches the page shown.
    ClickTab(32);
    ClickTab(21);
    int treeMode = info_.IniFile.RealPlay_TreeMode;
    // A saved mode of 1 opens tab 12, 2 opens tab 13 and anything else tab 11. In the last case
    // ClickTab takes the tree from the device sub-page, which the earlier click on 32 has set to
    // index 1.
    ClickTab(treeMode == 1 ? 12 : treeMode == 2 ? 13 : 11);
    pages_.FillLists();
    // Comes last, when the trees are loaded and the panes of the chosen layout are in place.
    if (info_.IniFile.RealPlay_IsPlayLast) panes_->PlayList();
}

// Choosing the current layout again leaves the panes alone but still refreshes the buttons. The
// marks follow panes_->LayoutMode, not n, so they show the layout actually in force.
void TForm_RealPlay::SetLayout(int n) {
    if (panes_->LayoutMode != n) panes_->Layout(n);
    // A click toggles the button itself; the current layout's stays marked.
    for (int count : TRTVContextList::kLayouts)
        if (auto* button = findChild<QToolButton*>(QString("Image_Screen%1").arg(count)))
            button->setChecked(count == panes_->LayoutMode);
}

void TForm_RealPlay::PaneSelected() {
    TRTVContext* pane = panes_->SelectedPane();
    // The tree follows the selection only while the second device sub-tab is in view and the pane
    // is playing, so selecting a pane does not move a tree the operator is not looking at.
    if (pane && pane->Play->Playing && TabActive(11) && TabActive(32)) trees_.ShowChannel(pane->Play->ChannelID);
}

void TForm_RealPlay::SignalTick() { SignalTickAt(TRTVPlay::TickCount()); }

// Takes the time as an argument, so a caller can drive a tick with a clock value of its own. The
// steps that depend on time share this one value.
void TForm_RealPlay::SignalTickAt(uint32_t now) {
    // A tick may let events run; a second one must not start meanwhile.
    if (info_.ModuleSwitching || ticking_) return;
    // Every path from here must reach the reset at the end: a return in between would leave the
    // flag set and silence all later ticks.
    ticking_ = true;
    if (!info_.Closing) {
        for (int i = 0; i < panes_->Count(); ++i) panes_->Items(i)->UpdateTag();
        pages_.SyncSliders(now, TabActive(22));
        trees_.Tick(now);
        tours_.Step(*panes_, now);
    }
    ticking_ = false;
}

void TForm_RealPlay::SetFullScreenLayout(bool on) {
    // Width and visibility change together, and the fixed width has to be restored on the way back
    // because the panel was pinned to 0.
    sidePanel_->setFixedWidth(on ? 0 : kSideWidth);
    sidePanel_->setVisible(!on);
    bottomBar_->setFixedHeight(on ? 0 : kBottomHeight);
    bottomBar_->setVisible(!on);
    // The strip returns only if it was open before: with Tag 1 it gets its 144 back, with Tag 0 or
    // none it stays at 0.
    bool strip = !on && findChild<QToolButton*>("Image_Alarm")->property("Tag").toInt() == 1;
    alarmPanel_->setFixedHeight(strip ? kAlarmHeight : 0);
}

void TForm_RealPlay::StopTimers() {
    signalTimer_->stop();
    alarmTimer_->stop();
}

void TForm_RealPlay::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

bool TForm_RealPlay::event(QEvent* event) {
    // The helpers reach this window through numbered messages. Returning true marks one as
    // handled; any other event goes on to QWidget, without which painting, resizing and showing
    // would stop working.
    switch (TWindowMessage::NumberOf(event)) {
        case TRTVContext::kPaneSelected:
            PaneSelected();
            return true;
        case WM_REFRESHFORMS:
            trees_.Rebuild();
            return true;
        default:
            return QWidget::event(event);
    }
}

}  // namespace Client
