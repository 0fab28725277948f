/*
 * Builds the live-view window: a play area holding the video panes, a bottom bar that switches
 * their layout, and a side panel with a search box above a device tree. The tree is filled from
 * the lists in info_, and a double-clicked channel node passes its id to the selected pane. A 500
 * ms timer refreshes the pane tags and then advances the tours. The flags in info_ decide whether
 * a tick or a resize may touch the panes, so code that changes them also steers this window.
 */
#include "client/Unit_Form_RealPlay.h"

#include "client/Unit_Handler_ControlCallBack.h"
#include "client/Unit_Handler_Pinyin.h"
#include "client/Unit_Handler_PublicInfo.h"
#include "client/Unit_Handler_RTVContext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace Client {

namespace {

constexpr int kSideWidth = 240;
constexpr int kBottomHeight = 41;

// The name must match the #name selector in the style: child widgets inherit a parent's style
// sheet, and the selector keeps the rule on this panel alone.
QWidget* Panel(QWidget* parent, const char* name, const QString& style)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(style);
    return panel;
}

}  // namespace

// The order of the steps matters: the panes need liveArea_ and paneMenu_ before Init, and
// LoadRemoteTree needs the tree that BuildSidePanel makes.
TForm_RealPlay::TForm_RealPlay(TPublicInfo& info, QWidget* parent)
    : QWidget(parent), info_(info), panes_(std::make_unique<TRTVContextList>(info))
{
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
    playArea_ = Panel(playSide, "RzPanel_Play", "QWidget#RzPanel_Play{background-color:grey; border:1px solid #4F535C;}");
    liveArea_ = Panel(playArea_, "RzPanel_RTV", "QWidget#RzPanel_RTV{background-color:#202020;}");
    auto* playLayout = new QVBoxLayout(playArea_);
    // One pixel on each side keeps the live area from covering the 1px border of the play area.
    playLayout->setContentsMargins(1, 1, 1, 1);
    playLayout->addWidget(liveArea_);
    playColumn->addWidget(playArea_, 1);
    bottomBar_ = Panel(playSide, "RzPanel4", "QWidget#RzPanel4{background-color:rgb(143,151,154);}");
    bottomBar_->setFixedHeight(kBottomHeight);
    BuildBottomBar(bottomBar_);
    playColumn->addWidget(bottomBar_);
    root->addWidget(playSide, 1);
    sidePanel_ = Panel(this, "RzPanel1", "QWidget#RzPanel1{background-color:rgb(143,151,154);}");
    sidePanel_->setFixedWidth(kSideWidth);
    BuildSidePanel(sidePanel_);
    root->addWidget(sidePanel_);

    paneMenu_ = new QMenu(this);
    paneMenu_->setObjectName("PopupMenu_IN");
    // The pane is looked up when the entry is chosen, not when the menu is built, and may be null
    // when none is selected.
    paneMenu_->addAction(QString::fromUtf8("关闭"), this, [this] {
        if (TRTVContext* pane = panes_->SelectedPane())
            pane->StopPlay();
    });
    paneMenu_->addAction(QString::fromUtf8("关闭全部"), this, [this] { panes_->StopAll(); });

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
    alarmTimer_->start();

    LoadRemoteTree();
}

// Timers stop first so that no tick reaches the panes during teardown. The panes are cleared here,
// while liveArea_ still exists; Qt deletes the child widgets only later, in the base destructor.
TForm_RealPlay::~TForm_RealPlay()
{
    StopTimers();
    info_.Windows.Clear(TWindowTargets::RealPlay, this);
    // The reports must not reach panes that are going away.
    if (info_.CallBack) {
        info_.CallBack->SetHandler("RTV_Play", nullptr);
        info_.CallBack->SetHandler("RTV_GetRateBit", nullptr);
    }
    panes_->Clear();
}

void TForm_RealPlay::BuildBottomBar(QWidget* bar)
{
    // Left edges of the layout buttons, paired by index with TRTVContextList::kLayouts, so both
    // need ten entries in the same order. The last button ends at 616 + 21 = 637, short of the
    // full-screen button at 650.
    static constexpr int kX[10] = {328, 360, 392, 424, 456, 488, 520, 552, 584, 616};
    auto* alarm = new QToolButton(bar);
    alarm->setObjectName("Image_Alarm");
    alarm->setText(QString::fromUtf8("报警"));
    alarm->setGeometry(4, 10, 55, 21);
    for (int i = 0; i < 10; ++i) {
        int n = TRTVContextList::kLayouts[i];
        auto* button = new QToolButton(bar);
        button->setObjectName(QString("Image_Screen%1").arg(n));
        button->setText(QString::number(n));
        button->setCheckable(true);
        // Exclusive among the checkable buttons with the same parent, so checking one releases the
        // one before.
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

void TForm_RealPlay::BuildSidePanel(QWidget* side)
{
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(9, 0, 0, 0);
    search_ = new QComboBox(side);
    search_->setObjectName("RzComboBox_Search");
    search_->setEditable(true);
    search_->setFixedSize(206, 20);
    search_->setStyleSheet("background-color:rgb(107,108,110); color:white;");
    // Without this, pressing Enter would add the typed text as an entry that carries no tree node.
    search_->setInsertPolicy(QComboBox::NoInsert);
    connect(search_, &QComboBox::activated, this, &TForm_RealPlay::ChooseSearchItem);
    // Choosing an entry also changes the edit text. That text is already in the list, so no new
    // search runs and the results stay; emptied text keeps the last results too.
    connect(search_, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty() && search_->findText(text) < 0)
            Search(text);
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
    column->addWidget(control);
}

// Checking the button emits no clicked signal, so this does not call itself again. A count without
// a button still changes the layout.
void TForm_RealPlay::SetLayout(int n)
{
    panes_->Layout(n);
    if (auto* button = findChild<QToolButton*>(QString("Image_Screen%1").arg(n)))
        button->setChecked(true);
}

// Rebuilds the tree from the top down, since a node can only be hung under a parent already in the
// maps.
void TForm_RealPlay::LoadRemoteTree()
{
    remoteTree_->clear();
    std::map<std::string, QTreeWidgetItem*> branches, hosts;
    auto node = [](QTreeWidgetItem* item, int kind, const std::string& id, const std::string& text) {
        item->setText(0, QString::fromStdString(text));
        item->setData(0, kNodeKindRole, kind);
        item->setData(0, kNodeIdRole, QString::fromStdString(id));
        return item;
    };
    info_.BranchList.ForEach([&](TBranch& branch) {
        branches[branch.BranchID] = node(new QTreeWidgetItem(remoteTree_), NodeBranch, branch.BranchID, branch.BranchName);
    });
    info_.RemoteHostList.ForEach([&](TRemoteHost& host) {
        auto at = branches.find(host.BranchID);
        // A recorder whose branch is not in the list goes to the top level, so it stays reachable.
        auto* item = at != branches.end() ? new QTreeWidgetItem(at->second) : new QTreeWidgetItem(remoteTree_);
        hosts[host.RemoteHostID] = node(item, NodeRecorder, host.RemoteHostID, host.RemoteHostName);
    });
    info_.RemoteChannelList.ForEach([&](TRemoteChannel& channel) {
        if (channel.IsLocked)
            return;
        auto at = hosts.find(channel.RemoteHostID);
        // A channel whose recorder is unknown is left out, unlike a recorder without a branch.
        if (at != hosts.end())
            node(new QTreeWidgetItem(at->second), NodeChannel, channel.ChannelID, channel.ChannelName);
    });
}

// Refills the box with the nodes of any level that match the text, and returns their number.
// Signals are blocked because clearing and filling change the edit text, which would start another
// search from within this one.
int TForm_RealPlay::Search(const QString& text)
{
    QSignalBlocker block(search_);
    search_->clear();
    std::string wanted = text.toStdString();
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
        // The node is stored as void*, and ChooseSearchItem must read it back as the same type.
        if (PinyinMatches(item->text(0).toStdString(), wanted))
            search_->addItem(item->text(0), QVariant::fromValue<void*>(item));
        for (int i = 0; i < item->childCount(); ++i)
            visit(item->child(i));
    };
    for (int i = 0; i < remoteTree_->topLevelItemCount(); ++i)
        visit(remoteTree_->topLevelItem(i));
    // Clearing and adding entries overwrote what the user typed, so it is put back.
    search_->setEditText(text);
    if (search_->count() > 0 && search_->isVisible())
        search_->showPopup();
    return search_->count();
}

void TForm_RealPlay::ChooseSearchItem(int index)
{
    if (index < 0 || index >= search_->count())
        return;
    auto* item = static_cast<QTreeWidgetItem*>(search_->itemData(index).value<void*>());
    if (!item)
        return;
    remoteTree_->setCurrentItem(item);
    // Opens each ancestor up to the top level, where parent() is null.
    for (QTreeWidgetItem* up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    search_->setFocus();
}

// Branch and recorder nodes are ignored, and so is a channel when no pane is selected.
void TForm_RealPlay::PlayNode(QTreeWidgetItem* node)
{
    if (!node || node->data(0, kNodeKindRole).toInt() != NodeChannel)
        return;
    TRTVContext* pane = panes_->SelectedPane();
    if (pane)
        pane->DropChannel(node->data(0, kNodeIdRole).toString().toStdString());
}

void TForm_RealPlay::SignalTick() { SignalTickAt(TRTVPlay::TickCount()); }

// A tick that is refused is dropped, not queued; the next one comes with the timer. The early
// return leaves ticking_ alone, as it belongs to the tick still running.
void TForm_RealPlay::SignalTickAt(uint32_t now)
{
    // A tick may let events run; a second one must not start meanwhile.
    if (info_.ModuleSwitching || ticking_)
        return;
    ticking_ = true;
    if (!info_.Closing) {
        // Count() is read again on each pass, as the list may change while a pane updates.
        for (int i = 0; i < panes_->Count(); ++i)
            panes_->Items(i)->UpdateTag();
        tours_.Step(*panes_, now);
    }
    ticking_ = false;
}

// Hiding the panels and changing the window state can each cause a resize. With LayoutEnabled off,
// resizeEvent skips the panes for those, and they are laid out once at the end.
void TForm_RealPlay::SetFullScreen(bool on)
{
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

void TForm_RealPlay::StopTimers()
{
    signalTimer_->stop();
    alarmTimer_->stop();
}

void TForm_RealPlay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // LayoutMode stays out of play until it is above 0, so early resizes leave the panes alone.
    if (info_.LayoutEnabled && panes_->LayoutMode > 0) {
        // Settles the child widgets' geometry first, so the panes are not laid out against sizes
        // from before the resize.
        layout()->activate();
        panes_->ApplyLayout();
    }
}

bool TForm_RealPlay::event(QEvent* event)
{
    // The pane-selected message ends here as handled and does not go on to QWidget.
    if (TWindowMessage::NumberOf(event) == TRTVContext::kPaneSelected)
        return true;
    return QWidget::event(event);
}

}  // namespace Client
