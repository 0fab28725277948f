/*
 * Turns ticks in a device tree into calls on the shared broadcast object and mirrors its members
 * in a list. The start and add buttons both collect recorders through CheckedHosts, hand them to
 * the broadcast and then append them with ListHosts. Removal works from the current row of the
 * list instead, through the recorder ID kept in that row. Broadcasting() is the single source of
 * the running state: the click handlers test it first, and ShowState puts it in the title.
 */
#include "client/dialogs/Unit_Form_Broadcast.h"

#include "client/core/Unit_Handler_Broadcast.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace Client {

namespace {

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

TForm_Broadcast::TForm_Broadcast(TPublicInfo& info, TBroadcast& broadcast, QWidget* owner)
    : TForm_AdminDialog(owner, 720, 429), info_(info), broadcast_(broadcast), tree_(info) {
    setObjectName("TForm_Broadcast");
    SetTitle(QString::fromUtf8("广播"));
    auto* page = new QWidget(Body());
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);

    auto* devices = new QGroupBox(QString::fromUtf8("设备信息"), page);
    auto* deviceLayout = new QVBoxLayout(devices);
    RzCheckTree_Remote = new QTreeWidget(devices);
    RzCheckTree_Remote->setObjectName("RzCheckTree_Remote");
    RzCheckTree_Remote->setHeaderHidden(true);
    deviceLayout->addWidget(RzCheckTree_Remote);
    grid->addWidget(devices, 0, 0, 2, 1);

    auto* buttons = new QWidget(page);
    auto* column = new QVBoxLayout(buttons);
    RzBitBtn_Broadcast = Button(buttons, "RzBitBtn_Broadcast", "开启广播");
    RzBitBtn_BroadcastStop = Button(buttons, "RzBitBtn_BroadcastStop", "停止广播");
    RzBitBtn_BroadcastAdd = Button(buttons, "RzBitBtn_BroadcastAdd", "设备添加到广播");
    RzBitBtn_BroadcastDel = Button(buttons, "RzBitBtn_BroadcastDel", "设备从广播删除");
    column->addStretch();
    for (QPushButton* button :
         {RzBitBtn_Broadcast, RzBitBtn_BroadcastStop, RzBitBtn_BroadcastAdd, RzBitBtn_BroadcastDel})
        column->addWidget(button);
    column->addStretch();
    grid->addWidget(buttons, 0, 1, 2, 1);

    auto* members = new QGroupBox(QString::fromUtf8("广播信息"), page);
    auto* memberLayout = new QGridLayout(members);
    // The entries must stay plain integers, because the start handler converts the shown text
    // itself: "8000" becomes 8000.
    RzComboBox1 = DropDown(members, "RzComboBox1", {"32000", "8000"});
    memberLayout->addWidget(new QLabel(QString::fromUtf8("广播采样率："), members), 0, 0);
    memberLayout->addWidget(RzComboBox1, 0, 1);
    RzListView1 = new QTreeWidget(members);
    RzListView1->setObjectName("RzListView1");
    RzListView1->setRootIsDecorated(false);
    RzListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    RzListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RzListView1->setHeaderLabels(
        {QString::fromUtf8("主机"), "IP", QString::fromUtf8("端口"), QString::fromUtf8("设备类型")});
    RzListView1->setColumnWidth(0, 100);
    RzListView1->setColumnWidth(1, 120);
    RzListView1->setColumnWidth(2, 50);
    RzListView1->setColumnWidth(3, 86);
    memberLayout->addWidget(RzListView1, 1, 0, 1, 2);
    grid->addWidget(members, 0, 2, 2, 1);
    // The member list carries four columns; the tree needs less room.
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(2, 3);
    // The cast relies on the dialog body being laid out by a QFormLayout; the whole page goes in
    // as one row across both form columns.
    static_cast<QFormLayout*>(Body()->layout())->addRow(page);

    // The helper must know its widget before showEvent asks it to load the recorders.
    tree_.TreeView = RzCheckTree_Remote;
    connect(RzBitBtn_Broadcast, &QPushButton::clicked, this, &TForm_Broadcast::RzBitBtn_BroadcastClick);
    connect(RzBitBtn_BroadcastStop, &QPushButton::clicked, this, &TForm_Broadcast::RzBitBtn_BroadcastStopClick);
    connect(RzBitBtn_BroadcastAdd, &QPushButton::clicked, this, &TForm_Broadcast::RzBitBtn_BroadcastAddClick);
    connect(RzBitBtn_BroadcastDel, &QPushButton::clicked, this, &TForm_Broadcast::RzBitBtn_BroadcastDelClick);
}

// Every showing brings the tree up to date and clears its ticks; the
// member list stays as the broadcast does.
void TForm_Broadcast::showEvent(QShowEvent* event) {
    TForm_AdminDialog::showEvent(event);
    tree_.LoadRemoteTree();
    for (QTreeWidgetItemIterator it(RzCheckTree_Remote); *it; ++it) {
        Qt::ItemFlags flags = (*it)->flags() | Qt::ItemIsUserCheckable;
        // A node with children takes its tick from them and passes its own tick down, so ticking a
        // parent ticks the recorders below it.
        if ((*it)->childCount() > 0) flags |= Qt::ItemIsAutoTristate;
        (*it)->setFlags(flags);
        (*it)->setCheckState(0, Qt::Unchecked);
    }
    if (RzCheckTree_Remote->topLevelItemCount() > 0) RzCheckTree_Remote->topLevelItem(0)->setExpanded(true);
    ShowState();
}

void TForm_Broadcast::ShowState() {
    SetTitle(QString::fromUtf8(broadcast_.Broadcasting() ? "广播(正在广播)" : "广播"));
}

// Returns pointers to records that RemoteHostList holds, so the caller must not delete them. A
// node with some but not all of its children ticked is PartiallyChecked and does not count as
// ticked. A ticked recorder whose ID is no longer in the list is skipped.
std::vector<const TRemoteHost*> TForm_Broadcast::CheckedHosts() {
    std::vector<const TRemoteHost*> hosts;
    for (QTreeWidgetItemIterator it(RzCheckTree_Remote); *it; ++it) {
        if (TMyTree::StateIndex(*it) != TMyTree::HostNode || (*it)->checkState(0) != Qt::Checked) continue;
        if (TRemoteHost* host = info_.RemoteHostList.FindByID(TMyTree::NodeID(*it))) hosts.push_back(host);
    }
    return hosts;
}

// Appends rows without clearing the old ones, which is why the stop handler empties the list and
// the add handler filters out present members first.
void TForm_Broadcast::ListHosts(const std::vector<const TRemoteHost*>& hosts) {
    for (const TRemoteHost* host : hosts) {
        auto* row = new QTreeWidgetItem(RzListView1);
        row->setText(0, Q(host->RemoteHostName));
        row->setText(1, Q(host->RemoteIP));
        row->setText(2, QString::number(host->RemotePort));
        // A recorder of unknown device kind still gets its row, with the last column blank.
        if (TDDKObject* kind = info_.DDKList.FindByID(host->ProductorID)) row->setText(3, Q(kind->DeviceName));
        for (int column = 1; column < 4; ++column) row->setTextAlignment(column, Qt::AlignCenter);
        // The removal handler finds the recorder again by this ID; the row holds no pointer, so it
        // does not depend on the record staying alive.
        row->setData(0, Qt::UserRole, Q(host->RemoteHostID));
    }
}

void TForm_Broadcast::RzBitBtn_BroadcastClick() {
    if (broadcast_.Broadcasting()) {
        ShowError("已在广播");
        return;
    }
    std::vector<const TRemoteHost*> hosts = CheckedHosts();
    if (hosts.empty()) {
        ShowError("请选择主机");
        return;
    }
    // The recorders are checked before this call, so a broadcast is not started with an empty
    // selection.
    broadcast_.Start(RzComboBox1->currentText().toInt(), hosts);
    ShowState();
    ListHosts(hosts);
}

void TForm_Broadcast::RzBitBtn_BroadcastStopClick() {
    if (!broadcast_.Broadcasting()) return;
    broadcast_.Stop();
    ShowState();
    // The next start lists its recorders from nothing; rows left here would appear beside them.
    RzListView1->clear();
}

void TForm_Broadcast::RzBitBtn_BroadcastAddClick() {
    if (!broadcast_.Broadcasting()) return;
    std::vector<const TRemoteHost*> hosts;
    // Recorders already taking part are dropped, so they get no second row. With A and B ticked
    // and A already in, B alone is added; if both are in, the operator is asked to choose a
    // recorder.
    for (const TRemoteHost* host : CheckedHosts())
        if (!broadcast_.IsHostInBroadcast(host->RemoteHostID)) hosts.push_back(host);
    if (hosts.empty()) {
        ShowError("请选择主机");
        return;
    }
    broadcast_.AddHosts(hosts);
    ListHosts(hosts);
}

void TForm_Broadcast::RzBitBtn_BroadcastDelClick() {
    if (!broadcast_.Broadcasting()) return;
    // The row selected in the member list decides what is removed; ticks in the tree play no part.
    QTreeWidgetItem* row = RzListView1->currentItem();
    if (!row) {
        ShowError("请选择主机");
        return;
    }
    // If the recorder has meanwhile left RemoteHostList there is nothing to hand to the broadcast,
    // but its row still goes.
    if (TRemoteHost* host = info_.RemoteHostList.FindByID(S(row->data(0, Qt::UserRole).toString())))
        broadcast_.RemoveHosts({host});
    // Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is needed.
    // The ID had to be read before this.
    delete row;
}

}  // namespace Client
