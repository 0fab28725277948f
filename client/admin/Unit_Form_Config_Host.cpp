/*
 * Shows the branches as a tree, the recorders of one branch in a grid and the channels of one
 * recorder in a second grid, and edits all three. Grid rows carry only ids: each action looks its
 * object up in the lists of info_ again, changes it through the list or a dialog, and then
 * rewrites the affected row or reloads the grid. currentBranchId_ remembers the branch whose
 * recorders were listed by a click or at the first show, because the tree's current node can move
 * without the grid following. Device commands leave through CallControl as a packed text block.
 */
#include "client/admin/Unit_Form_Config_Host.h"

#include "client/admin/Unit_Handler_PageWidgets.h"
#include "client/admin/Unit_Form_Branch_Add.h"
#include "client/admin/Unit_Form_Branch_Update.h"
#include "client/admin/Unit_Form_Config_Host_Search.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/admin/Unit_Form_RemoteChannel_Update.h"
#include "client/admin/Unit_Form_RemoteHost_Add.h"
#include "client/admin/Unit_Form_RemoteHost_Update.h"
#include "client/widgets/Unit_Handler_AdminPrompts.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikPack.h"
#include "client/lib/ZorvikWithNetUtility.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "zorvik/base/ErrorText.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>

namespace Client {

using namespace PageWidgets;

namespace {

// The value indexes the table directly: 0 gives the enabled text and 3 the last one. Anything
// outside 0 to 3 gives an empty text instead of reading past the table.
const char* HostState(int isLocked) {
    static const char* const texts[] = {"启用", "禁用", "报修", "报废"};
    return isLocked >= 0 && isLocked <= 3 ? texts[isLocked] : "";
}

// Channels know two states here; a value such as 2 gives an empty cell.
const char* ChannelState(int isLocked) { return isLocked == 0 ? "启用" : isLocked == 1 ? "禁用" : ""; }

// The single checked row of grid; warns (none or several) or returns it (-1 after a warning).
int OneChecked(TCheckGrid* grid, const char* several, const char* none) {
    int found = -1;
    for (int row = 0; row < grid->rowCount(); ++row) {
        if (!grid->Checked(row)) continue;
        // The search ends at the second checked row, so the user gets one warning however many
        // rows are checked.
        if (found >= 0) {
            Warn(several);
            return -1;
        }
        found = row;
    }
    if (found < 0) Warn(none);
    return found;
}
}  // namespace

TForm_Config_Host::TForm_Config_Host(TPublicInfo& info, QWidget* parent)
    : QWidget(parent), info_(info), branchTree_(info) {
    setObjectName("TForm_Config_Host");
    // The handlers reach the plug-in and the browser through these two callables, so either can be
    // replaced without touching the handlers.
    CallControl = [this](const std::string& key, const std::string& cmd, const std::string& text) {
        return info_.Control.QORN_CallFuction(key, cmd, text);
    };
    // The process is detached, so the page does not wait for it. The address goes as one argument
    // and passes through no shell.
    OpenUrl = [](const std::string& url) { QProcess::startDetached("xdg-open", {QString::fromStdString(url)}); };

    RzTreeView_Branch = new QTreeWidget(this);
    RzTreeView_Branch->setObjectName("RzTreeView_Branch");
    RzTreeView_Branch->setHeaderHidden(true);
    RzTreeView_Branch->setContextMenuPolicy(Qt::CustomContextMenu);
    // Must be set before showEvent, where the helper loads the branches into this view.
    branchTree_.TreeView = RzTreeView_Branch;
    RzTreeView_Branch->setFixedWidth(200);
    PopupMenu_Branch = new QMenu(this);
    PopupMenu_Branch->setObjectName("PopupMenu_Branch");
    Menu_Branch_Add = PopupMenu_Branch->addAction(QString::fromUtf8("新增分支"));
    Menu_Branch_Add->setObjectName("Menu_Branch_Add");
    Menu_Branch_Del = PopupMenu_Branch->addAction(QString::fromUtf8("删除分支"));
    Menu_Branch_Del->setObjectName("Menu_Branch_Del");
    Menu_Branch_Update = PopupMenu_Branch->addAction(QString::fromUtf8("修改分支"));
    Menu_Branch_Update->setObjectName("Menu_Branch_Update");

    // Cell numbers in SetCell start at 1 for the first heading here, so column 4 is the address
    // and 7 the state. Moving a heading means changing WriteHostRow and SetHostsLocked too.
    ctGrid_RemoteHost = new TCheckGrid(this, "ctGrid_RemoteHost",
                                       {"主机名", "编码", "分支", "IP域名", "设备型号", "通道总数", "状态"}, true);
    ctGrid_RemoteHost->KeepLastColumnFilled();
    ctGrid_RemoteChannel =
        new TCheckGrid(this, "ctGrid_RemoteChannel", {"通道名", "编码", "通道序号", "状态", "备注"}, true);
    ctGrid_RemoteChannel->KeepLastColumnFilled();
    RzCheckBox_RemoteHost = new QCheckBox(QString::fromUtf8("全选"), this);
    RzCheckBox_RemoteHost->setObjectName("RzCheckBox_RemoteHost");
    RzCheckBox_RemoteChannel = new QCheckBox(QString::fromUtf8("全选"), this);
    RzCheckBox_RemoteChannel->setObjectName("RzCheckBox_RemoteChannel");
    RzBmpButton_RemoteHost_Add = Button(this, "RzBmpButton_RemoteHost_Add", "新增");
    RzBmpButton_RemoteHost_Del = Button(this, "RzBmpButton_RemoteHost_Del", "删除");
    RzBmpButton_RemoteHost_Update = Button(this, "RzBmpButton_RemoteHost_Update", "修改");
    RzBmpButton_RemoteHost_UnEnable = Button(this, "RzBmpButton_RemoteHost_UnEnable", "禁用");
    RzBmpButton_RemoteHost_Enable = Button(this, "RzBmpButton_RemoteHost_Enable", "启用");
    RzBmpButton_RemoteHost_Config = Button(this, "RzBmpButton_RemoteHost_Config", "远程配置");
    RzBmpButton1 = Button(this, "RzBmpButton1", "在线搜索");
    RzBmpButton2 = Button(this, "RzBmpButton2", "时间同步");
    RzBmpButton_WebView = Button(this, "RzBmpButton_WebView", "Web访问");
    RzBmpButton_RemoteChannel_Update = Button(this, "RzBmpButton_RemoteChannel_Update", "修改");
    RzBmpButton_RemoteChannel_UnEnable = Button(this, "RzBmpButton_RemoteChannel_UnEnable", "禁用");
    RzBmpButton_RemoteChannel_Enable = Button(this, "RzBmpButton_RemoteChannel_Enable", "启用");

    // The recorder buttons in two rows, so that the page keeps to the main
    // window's width: editing first, then what reaches the devices.
    auto* hostBar = new QVBoxLayout;
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(RzCheckBox_RemoteHost);
    for (QPushButton* b : {RzBmpButton_RemoteHost_Add, RzBmpButton_RemoteHost_Del, RzBmpButton_RemoteHost_Update,
                           RzBmpButton_RemoteHost_UnEnable, RzBmpButton_RemoteHost_Enable})
        editRow->addWidget(b);
    editRow->addStretch();
    auto* deviceRow = new QHBoxLayout;
    for (QPushButton* b : {RzBmpButton_RemoteHost_Config, RzBmpButton1, RzBmpButton2, RzBmpButton_WebView})
        deviceRow->addWidget(b);
    deviceRow->addStretch();
    hostBar->addLayout(editRow);
    hostBar->addLayout(deviceRow);
    auto* channelBar = new QHBoxLayout;
    channelBar->addWidget(RzCheckBox_RemoteChannel);
    for (QPushButton* b :
         {RzBmpButton_RemoteChannel_Update, RzBmpButton_RemoteChannel_UnEnable, RzBmpButton_RemoteChannel_Enable})
        channelBar->addWidget(b);
    channelBar->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(RzTreeView_Branch, 0, 0, 4, 1);
    layout->addLayout(hostBar, 0, 1);
    layout->addWidget(ctGrid_RemoteHost, 1, 1);
    layout->addLayout(channelBar, 2, 1);
    layout->addWidget(ctGrid_RemoteChannel, 3, 1);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(1, 3);
    layout->setRowStretch(3, 2);

    // itemClicked is not emitted by setCurrentItem, so code that moves the current node has to
    // load the recorders itself.
    connect(RzTreeView_Branch, &QTreeWidget::itemClicked, this, &TForm_Config_Host::RzTreeView_BranchLeftClick);
    connect(RzTreeView_Branch, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* node = RzTreeView_Branch->itemAt(at);
        if (!node) return;
        // The menu handlers act on the tree's current node, so the node under the mouse is made
        // current first. The recorder grid is not reloaded by this and may still show another
        // branch.
        RzTreeView_Branch->setCurrentItem(node);
        PrepareBranchMenu(node);
        // The menu opens on branch nodes only; its actions were enabled or disabled for this node
        // just before.
        if (TMyTree::StateIndex(node) == TMyTree::BranchNode)
            PopupMenu_Branch->popup(RzTreeView_Branch->viewport()->mapToGlobal(at));
    });
    connect(Menu_Branch_Add, &QAction::triggered, this, &TForm_Config_Host::Menu_Branch_AddClick);
    connect(Menu_Branch_Del, &QAction::triggered, this, &TForm_Config_Host::Menu_Branch_DelClick);
    connect(Menu_Branch_Update, &QAction::triggered, this, &TForm_Config_Host::Menu_Branch_UpdateClick);
    connect(RzBmpButton_RemoteHost_Add, &QPushButton::clicked, this,
            &TForm_Config_Host::RzBmpButton_RemoteHost_AddClick);
    connect(RzBmpButton_RemoteHost_Del, &QPushButton::clicked, this,
            &TForm_Config_Host::RzBmpButton_RemoteHost_DelClick);
    connect(RzBmpButton_RemoteHost_Update, &QPushButton::clicked, this,
            &TForm_Config_Host::RzBmpButton_RemoteHost_UpdateClick);
    connect(RzBmpButton_RemoteHost_UnEnable, &QPushButton::clicked, this,
            &TForm_Config_Host::RzBmpButton_RemoteHost_UnEnableClick);
    connect(RzBmpButton_RemoteHost_Enable, &QPushButton::clicked, this,
            &TForm_Config_Host::RzBmpButton_RemoteHost_EnableClick);
    connect(RzBmpButton_RemoteHost_Config, &QPushButton::clicked, this,
            &TForm_Config_Host::RzBmpButton_RemoteHost_ConfigClick);
    connect(RzBmpButton1, &QPushButton::clicked, this, &TForm_Config_Host::RzBmpButton1Click);
    connect(RzBmpButton2, &QPushButton::clicked, this, &TForm_Config_Host::RzBmpButton2Click);
    connect(RzBmpButton_WebView, &QPushButton::clicked, this, &TForm_Config_Host::RzBmpButton_WebViewClick);
    connect(RzBmpButton_RemoteChannel_Update, &QPushButton::clicked, this,
            &TForm_Config_Host::RzBmpButton_RemoteChannel_UpdateClick);
    connect(RzBmpButton_RemoteChannel_UnEnable, &QPushButton::clicked, this,
            &TForm_Config_Host::RzBmpButton_RemoteChannel_UnEnableClick);
    connect(RzBmpButton_RemoteChannel_Enable, &QPushButton::clicked, this,
            &TForm_Config_Host::RzBmpButton_RemoteChannel_EnableClick);
    // The selection signal covers the keyboard as well as the mouse, so the channel grid follows
    // the arrow keys too. Checking a row is separate from selecting it: the buttons work on
    // checked rows, a double click on the current one.
    connect(ctGrid_RemoteHost, &QTableWidget::itemSelectionChanged, this, &TForm_Config_Host::ctGrid_RemoteHostClick);
    connect(ctGrid_RemoteHost, &QTableWidget::cellDoubleClicked, this, &TForm_Config_Host::ctGrid_RemoteHostDblClick);
    connect(ctGrid_RemoteChannel, &QTableWidget::cellDoubleClicked, this,
            &TForm_Config_Host::ctGrid_RemoteChannelDblClick);
    connect(RzCheckBox_RemoteHost, &QCheckBox::clicked, this,
            [this](bool on) { ctGrid_RemoteHost->SetAllChecked(on); });
    connect(RzCheckBox_RemoteChannel, &QCheckBox::clicked, this,
            [this](bool on) { ctGrid_RemoteChannel->SetAllChecked(on); });
}

void TForm_Config_Host::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The lists are loaded at the first show only; coming back to the page keeps selection and
    // check marks.
    if (shown_) return;
    shown_ = true;
    branchTree_.Clear();
    auto* root = new QTreeWidgetItem(RzTreeView_Branch, QStringList(QString::fromUtf8("按分支显示")));
    branchTree_.LoadBranches(root);
    RzTreeView_Branch->expandAll();
    // Without branches there is nothing to select, and both grids stay empty.
    if (root->childCount() == 0) return;
    RzTreeView_Branch->setCurrentItem(root->child(0));
    // Called directly because setCurrentItem brings no itemClicked.
    LoadHosts(SelectedBranch());
    currentBranchId_ = SelectedBranch() ? SelectedBranch()->BranchID : std::string();
    if (ctGrid_RemoteHost->rowCount() > 0) {
        ctGrid_RemoteHost->SetChecked(0, true);
        ctGrid_RemoteHost->selectRow(0);
        // Loads the channels even if selectRow did not change the selection and so sent no signal.
        ctGrid_RemoteHostClick();
    }
}

// Null for a node that is not a branch and for a branch whose id is no longer in the list. The
// pointer belongs to the list, so it is better fetched again after a dialog than kept.
TBranch* TForm_Config_Host::SelectedBranch() const {
    QTreeWidgetItem* node = RzTreeView_Branch->currentItem();
    return TMyTree::StateIndex(node) == TMyTree::BranchNode ? info_.BranchList.FindByID(TMyTree::NodeID(node))
                                                            : nullptr;
}

void TForm_Config_Host::PrepareBranchMenu(QTreeWidgetItem* node) {
    TBranch* branch =
        TMyTree::StateIndex(node) == TMyTree::BranchNode ? info_.BranchList.FindByID(TMyTree::NodeID(node)) : nullptr;
    // A branch with the parent id "-1" can be neither deleted nor changed from the menu, though
    // branches can still be added below it.
    bool changeable = branch && branch->ParentID != "-1";
    Menu_Branch_Del->setEnabled(changeable);
    Menu_Branch_Update->setEnabled(changeable);
    Menu_Branch_Add->setEnabled(true);
}

// Column 3, the branch name, is not written here: LoadHosts supplies it when it adds the row, and
// rewriting a row after an edit leaves it as it was. A device kind that is not found shows as an
// empty cell.
void TForm_Config_Host::WriteHostRow(int row, const TRemoteHost& host) {
    TDDKObject* kind = info_.DDKList.FindByID(host.ProductorID);
    ctGrid_RemoteHost->SetCell(row, 1, host.RemoteHostName);
    ctGrid_RemoteHost->SetCell(row, 2, host.IdentifyCode);
    ctGrid_RemoteHost->SetCell(row, 4, host.RemoteIP);
    ctGrid_RemoteHost->SetCell(row, 5, kind ? kind->DeviceName : std::string());
    ctGrid_RemoteHost->SetCell(row, 6, std::to_string(host.ChannelCount));
    ctGrid_RemoteHost->SetCell(row, 7, HostState(host.IsLocked));
}

void TForm_Config_Host::WriteChannelRow(int row, const TRemoteChannel& channel) {
    ctGrid_RemoteChannel->SetCell(row, 1, channel.ChannelName);
    ctGrid_RemoteChannel->SetCell(row, 2, channel.IdentifyCode);
    ctGrid_RemoteChannel->SetCell(row, 3, std::to_string(channel.ChannelIndex));
    ctGrid_RemoteChannel->SetCell(row, 4, ChannelState(channel.IsLocked));
    ctGrid_RemoteChannel->SetCell(row, 5, channel.Comment);
}

// The grid is emptied first, so a null branch simply leaves it empty. Recorders of branches
// further down are not included, as the branch id has to match exactly.
void TForm_Config_Host::LoadHosts(const TBranch* branch) {
    ctGrid_RemoteHost->Clear();
    if (!branch) return;
    info_.RemoteHostList.ForEach([&](TRemoteHost& host) {
        if (host.BranchID != branch->BranchID) return;
        // The id given to the row is what HostAt and CheckedIDs later return to; the empty cells
        // are filled by WriteHostRow.
        int row = ctGrid_RemoteHost->AddRow({"", "", branch->BranchName, "", "", "", ""}, host.RemoteHostID);
        WriteHostRow(row, host);
    });
}

void TForm_Config_Host::LoadChannels(const TRemoteHost* host) {
    ctGrid_RemoteChannel->Clear();
    if (!host) return;
    // Channel numbers start at 1, and numbers without a channel are skipped. A ChannelCount of 4
    // with number 3 absent gives three rows, so a row must not be taken for a channel number.
    // Channels numbered above ChannelCount are not listed.
    for (int index = 1; index <= host->ChannelCount; ++index) {
        TRemoteChannel* channel = info_.RemoteChannelList.FindByHostIndex(host->RemoteHostID, index);
        if (!channel) continue;
        int row = ctGrid_RemoteChannel->AddRow({"", "", "", "", ""}, channel->ChannelID);
        WriteChannelRow(row, *channel);
    }
}

void TForm_Config_Host::RzTreeView_BranchLeftClick() {
    TBranch* branch = SelectedBranch();
    if (!branch) return;
    LoadHosts(branch);
    // The channels belonged to a recorder of the previous listing, and no recorder is selected
    // yet.
    ctGrid_RemoteChannel->Clear();
    currentBranchId_ = branch->BranchID;
}

void TForm_Config_Host::Menu_Branch_AddClick() {
    TBranch* branch = SelectedBranch();
    if (!branch) return;
    TForm_Branch_Add dialog(info_, branch->BranchID, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.NewBranch()) return;
    Inform("新增分支成功");
    // The node is fetched before the reload and expanded after it, which relies on LoadBranches
    // leaving existing items alive.
    QTreeWidgetItem* node = RzTreeView_Branch->currentItem();
    branchTree_.LoadBranches(RzTreeView_Branch->topLevelItem(0));
    node->setExpanded(true);
}

void TForm_Config_Host::Menu_Branch_DelClick() {
    TBranch* branch = SelectedBranch();
    if (!branch || !TAdminPrompts::Current().Confirm(this, "提示", "确认删除？")) return;
    QTreeWidgetItem* node = RzTreeView_Branch->currentItem();
    // The list is asked first. If it refuses, the node stays, so the tree still matches the list.
    if (info_.BranchList.Remove(branch) != 1) {
        Error("删除分支失败");
        return;
    }
    Inform("删除分支成功");
    // Deleting a QTreeWidgetItem takes it out of the tree together with its children.
    delete node;
    // The current node has now moved without a click, so the grids are emptied instead of keeping
    // the rows of the removed branch.
    ctGrid_RemoteHost->Clear();
    ctGrid_RemoteChannel->Clear();
}

void TForm_Config_Host::Menu_Branch_UpdateClick() {
    TBranch* branch = SelectedBranch();
    if (!branch) return;
    TForm_Branch_Update dialog(info_, *branch, this);
    if (dialog.exec() != QDialog::Accepted) return;
    Inform("修改分支成功");
    // The dialog worked on this same branch object, so its name is already the new one and one
    // node is enough to update.
    RzTreeView_Branch->currentItem()->setText(0, QString::fromStdString(branch->BranchName));
}

void TForm_Config_Host::RzBmpButton_RemoteHost_AddClick() {
    TBranch* branch = SelectedBranch();
    // A new recorder needs a branch id, so the dialog does not open while the root or nothing is
    // selected.
    if (!branch) {
        Error("新增主机需选择一个分支");
        return;
    }
    TForm_RemoteHost_Add dialog(info_, branch->BranchID, this);
    if (dialog.exec() != QDialog::Accepted) return;
    Inform("新增主机成功");
    LoadHosts(branch);
}

void TForm_Config_Host::RzBmpButton_RemoteHost_DelClick() {
    std::vector<std::string> ids = ctGrid_RemoteHost->CheckedIDs();
    if (ids.empty()) {
        Warn("请选择一个主机");
        return;
    }
    if (!TAdminPrompts::Current().Confirm(this, "提示", "确认删除所选主机？")) return;
    // Looked up after the question: the lists may have been renewed meanwhile.
    std::vector<TRemoteHost*> hosts;
    // Ids that have left the list meanwhile are dropped. If none remains, the deletion is reported
    // as failed.
    for (const std::string& id : ids)
        if (TRemoteHost* host = info_.RemoteHostList.FindByID(id)) hosts.push_back(host);
    if (hosts.empty() || info_.RemoteHostList.Remove(hosts) != 1) {
        Error("删除主机失败");
        return;
    }
    Inform("删除主机成功");
    // Lists the remembered branch and not the tree's current node, which a right click may have
    // moved since the grid was filled.
    LoadHosts(info_.BranchList.FindByID(currentBranchId_));
    ctGrid_RemoteChannel->Clear();
}

// Returns the recorder for actions that take exactly one. The user has already been told the
// reason when the result is null, so callers just return.
TRemoteHost* TForm_Config_Host::OneCheckedHost() {
    for (int row = 0, count = 0; row < ctGrid_RemoteHost->rowCount(); ++row)
        if (ctGrid_RemoteHost->Checked(row) && ++count > 1) {
            Warn("请不要选择多个主机");
            return nullptr;
        }
    std::vector<std::string> ids = ctGrid_RemoteHost->CheckedIDs();
    if (ids.empty()) {
        Warn("请选择一个主机");
        return nullptr;
    }
    TRemoteHost* host = info_.RemoteHostList.FindByID(ids.front());
    if (!host) Error("请选择一个主机");
    return host;
}

// Null when the row's id is no longer in the list, so callers check the result before using it.
TRemoteHost* TForm_Config_Host::HostAt(int row) const {
    return info_.RemoteHostList.FindByID(ctGrid_RemoteHost->ItemID(row));
}

TRemoteChannel* TForm_Config_Host::ChannelAt(int row) const {
    return info_.RemoteChannelList.FindByID(ctGrid_RemoteChannel->ItemID(row));
}

TRemoteChannel* TForm_Config_Host::OneCheckedChannel() {
    int row = OneChecked(ctGrid_RemoteChannel, "请不要选择多个通道", "请选择一个通道");
    return row < 0 ? nullptr : ChannelAt(row);
}

// The dialog edits *host itself, so after OK the row is rewritten from the same object. The
// channels are listed again because their number depends on the recorder's ChannelCount. A
// negative row skips the row update.
void TForm_Config_Host::ChangeHost(TRemoteHost* host, int row) {
    TForm_RemoteHost_Update dialog(info_, *host, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (row >= 0) WriteHostRow(row, *host);
    LoadChannels(host);
    Inform("修改主机成功");
}

void TForm_Config_Host::RzBmpButton_RemoteHost_UpdateClick() {
    if (TRemoteHost* host = OneCheckedHost()) {
        // The recorder's id came from a checked row of this grid, so the loop stops at that row.
        int row = 0;
        while (row < ctGrid_RemoteHost->rowCount() && ctGrid_RemoteHost->ItemID(row) != host->RemoteHostID) ++row;
        ChangeHost(host, row);
    }
}

void TForm_Config_Host::ctGrid_RemoteHostDblClick() {
    int row = ctGrid_RemoteHost->currentRow();
    if (TRemoteHost* host = HostAt(row)) ChangeHost(host, row);
}

void TForm_Config_Host::ctGrid_RemoteHostClick() {
    int row = ctGrid_RemoteHost->currentRow();
    // No row is current in an empty grid; the channel grid is then left as it is.
    if (row < 0) return;
    LoadChannels(HostAt(row));
}

// Applies value to the checked recorders. Those already in that state are skipped, so nothing is
// sent for them, and a failure is reported for its row while the loop goes on with the next.
void TForm_Config_Host::SetHostsLocked(int value) {
    for (int row = 0; row < ctGrid_RemoteHost->rowCount(); ++row) {
        TRemoteHost* host = HostAt(row);
        if (!ctGrid_RemoteHost->Checked(row) || !host || host->IsLocked == value) continue;
        if (info_.RemoteHostList.SetIsLocked(host, value) != 1) {
            Error("修改失败");
            continue;
        }
        ctGrid_RemoteHost->SetCell(row, 7, HostState(value));
        // Runs for each changed recorder, so the channel grid ends up showing the last one
        // changed: after rows 1, 2 and 5 it lists the channels of row 5.
        LoadChannels(host);
    }
}

// Works like ChangeHost: the dialog writes to the channel object and the row is then refreshed
// from it.
void TForm_Config_Host::ChangeChannel(TRemoteChannel* channel, int row) {
    TForm_RemoteChannel_Update dialog(info_, *channel, this);
    if (dialog.exec() != QDialog::Accepted) return;
    if (row >= 0) WriteChannelRow(row, *channel);
    Inform("修改通道成功");
}

void TForm_Config_Host::RzBmpButton_RemoteChannel_UpdateClick() {
    if (TRemoteChannel* channel = OneCheckedChannel()) {
        int row = 0;
        while (row < ctGrid_RemoteChannel->rowCount() && ctGrid_RemoteChannel->ItemID(row) != channel->ChannelID) ++row;
        ChangeChannel(channel, row);
    }
}

void TForm_Config_Host::ctGrid_RemoteChannelDblClick() {
    int row = ctGrid_RemoteChannel->currentRow();
    if (TRemoteChannel* channel = ChannelAt(row)) ChangeChannel(channel, row);
}

void TForm_Config_Host::RzBmpButton_RemoteChannel_UnEnableClick() {
    for (int row = 0; row < ctGrid_RemoteChannel->rowCount(); ++row) {
        TRemoteChannel* channel = ChannelAt(row);
        // Rows already disabled are passed over. Disabling does not look at the recorder's state,
        // while enabling does.
        if (!ctGrid_RemoteChannel->Checked(row) || !channel || channel->IsLocked == 1) continue;
        if (info_.RemoteChannelList.SetIsLocked(channel, 1) == 1)
            ctGrid_RemoteChannel->SetCell(row, 4, "禁用");
        else
            Error("修改失败");
    }
}

void TForm_Config_Host::RzBmpButton_RemoteChannel_EnableClick() {
    for (int row = 0; row < ctGrid_RemoteChannel->rowCount(); ++row) {
        TRemoteChannel* channel = ChannelAt(row);
        if (!ctGrid_RemoteChannel->Checked(row) || !channel) continue;
        TRemoteHost* host = info_.RemoteHostList.FindByID(channel->RemoteHostID);
        // Leaving the whole loop loses nothing, because LoadChannels fills the grid with the
        // channels of a single recorder.
        if (!host || host->IsLocked != 0) return;  // a channel of a recorder that is not enabled stays as it is
        if (channel->IsLocked == 0) continue;
        if (info_.RemoteChannelList.SetIsLocked(channel, 0) == 1)
            ctGrid_RemoteChannel->SetCell(row, 4, "启用");
        else
            Error("修改失败");
    }
}

// Packs one recorder's connection data as the text that the device commands take. It includes the
// login name and password, which is why the callers name only the device key and the command when
// they report a failure.
std::string TForm_Config_Host::DeviceBlock(const TRemoteHost& host, const std::string& key,
                                           const std::string& dateTime) const {
    std::string address = host.RemoteIP;
    std::string resolved;
    // An address that is not numeric is resolved first. If that fails, the name is sent as it was
    // entered.
    if (!Lib::IsIPAddress(address) && Lib::HostToIP(address, resolved)) address = resolved;
    Lib::TZorvikPack pack;
    pack.SetFieldValue(1, "DeviceType", key);
    // The field names are part of the data handed over. Another spelling would be another field,
    // so they have to stay exactly as written.
    pack.SetFieldAsInteger(1, "IsActiove", 0);
    pack.SetFieldValue(1, "HostID", host.RemoteHostID);
    pack.SetFieldValue(1, "HostIP", address);
    pack.SetFieldAsInteger(1, "HostPort", host.RemotePort);
    pack.SetFieldValue(1, "HostUser", host.LoginName);
    pack.SetFieldValue(1, "HostPwd", host.LoginPwd);
    pack.SetFieldValue(1, "DevSerialNo", host.SerialNumber);
    pack.SetFieldAsInteger(1, "PlayKind", 0);
    pack.SetFieldAsInteger(1, "MeidaSvrID", 0);
    pack.SetFieldValue(1, "MediaSvrIP", "NULL");
    pack.SetFieldAsInteger(1, "MeidaSvrPort", 0);
    // Without a time the field is left out altogether instead of being sent empty. SyncHostTime
    // passes one; the configuration call does not.
    if (!dateTime.empty()) pack.SetFieldValue(1, "DateTime", dateTime);
    return pack.GetText();
}

void TForm_Config_Host::RzBmpButton_RemoteHost_ConfigClick() {
    TRemoteHost* host = OneCheckedHost();
    if (!host) return;
    TDDKObject* kind = info_.DDKList.FindByID(host->ProductorID);
    // The device key selects the plug-in, so nothing can be called for an unknown device kind.
    if (!kind) {
        Error("没找到设备型号");
        return;
    }
    // This runs as a Qt slot, and an exception must not escape into the event loop. It is reported
    // and the page goes on.
    try {
        CallControl(kind->DeviceKey, "Config_RemoteHost", DeviceBlock(*host, kind->DeviceKey));
    } catch (...) {
        // The settings window is the plug-in's: the operator sees it or not.
        Zorvik::ReportFailure("QORN_CallFuction " + kind->DeviceKey + " Config_RemoteHost",
                              Zorvik::CurrentExceptionText());
    }
}

// False means only that the device kind is unknown. True means the command was attempted, even if
// the call threw and was reported.
bool TForm_Config_Host::SyncHostTime(const TRemoteHost& host) {
    TDDKObject* kind = info_.DDKList.FindByID(host.ProductorID);
    if (!kind) return false;
    std::string text =
        DeviceBlock(host, kind->DeviceKey, QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString());
    try {
        CallControl(kind->DeviceKey, "Config_Timing", text);
    } catch (...) {
        // Fire and forget: the plug-in answers nothing here.
        Zorvik::ReportFailure("QORN_CallFuction " + kind->DeviceKey + " Config_Timing", Zorvik::CurrentExceptionText());
    }
    return true;
}

void TForm_Config_Host::RzBmpButton2Click() {
    // Stays false when no checked row has a recorder in the list, and then no message appears.
    bool any = false;
    for (int row = 0; row < ctGrid_RemoteHost->rowCount(); ++row) {
        TRemoteHost* host = HostAt(row);
        if (!ctGrid_RemoteHost->Checked(row) || !host) continue;
        any = true;
        SyncHostTime(*host);
    }
    if (any) Inform("前端设备时间已与本机电脑同步");
}

void TForm_Config_Host::RzBmpButton_WebViewClick() {
    TRemoteHost* host = OneCheckedHost();
    if (!host) return;
    // The default is written into the recorder object itself, so it stays there after the click
    // and is not just used for this address.
    if (host->WebPort.empty()) host->WebPort = "80";
    if (!host->RemoteIP.empty() && !host->WebPort.empty()) OpenUrl("http://" + host->RemoteIP + ":" + host->WebPort);
}

void TForm_Config_Host::RzBmpButton1Click() {
    if (!SelectedBranch()) {
        Error("在线搜索功能需选择一个分支");
        return;
    }
    TBranch* branch = SelectedBranch();
    TForm_Config_Host_Search search(info_, branch->BranchID, this);
    search.exec();
    // Whatever the search added, the branch is listed again.
    if ((branch = SelectedBranch())) LoadHosts(branch);
}

}  // namespace Client
