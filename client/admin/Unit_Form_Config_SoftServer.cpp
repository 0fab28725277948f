/*
 * Lists the server programs of info_.SoftServerList and lets the user add, change and delete them
 * through dialogs. Each grid row carries its server's id, and every action finds the server again
 * by that id instead of keeping pointers between clicks. Adding and deleting reload the whole
 * grid, while a change rewrites only its own row. The change button and the delete button go by
 * the ticked rows, a double click by the current row.
 */
#include "client/admin/Unit_Form_Config_SoftServer.h"

#include "client/admin/Unit_Handler_PageWidgets.h"
#include "client/admin/Unit_Form_SoftServer_Add.h"
#include "client/admin/Unit_Form_SoftServer_Update.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/widgets/Unit_Handler_AdminPrompts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Client {

using namespace PageWidgets;

TForm_Config_SoftServer::TForm_Config_SoftServer(TPublicInfo& info, QWidget* parent) : QWidget(parent), info_(info) {
    setObjectName("TForm_Config_SoftServer");
    ctGrid_SoftServer =
        new TCheckGrid(this, "ctGrid_SoftServer", {"服务器名", "服务器类型", "IP域名", "端口", "备注"}, true);
    ctGrid_SoftServer->KeepLastColumnFilled();
    // Column 0 holds the check and column 1 the name. Columns 1 to 4 get a fixed start width, and
    // the last one, the comments, fills what remains.
    for (int column = 1; column < 5; ++column) ctGrid_SoftServer->setColumnWidth(column, 140);
    RzBmpButton_SoftServer_Add = Button(this, "RzBmpButton_SoftServer_Add", "新增");
    RzBmpButton_SoftServer_Update = Button(this, "RzBmpButton_SoftServer_Update", "修改");
    RzBmpButton_SoftServer_Del = Button(this, "RzBmpButton_SoftServer_Del", "删除");

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QString::fromUtf8("服务器列表："), this));
    head->addStretch();
    head->addWidget(RzBmpButton_SoftServer_Add);
    head->addWidget(RzBmpButton_SoftServer_Update);
    head->addWidget(RzBmpButton_SoftServer_Del);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(ctGrid_SoftServer, 1);

    connect(RzBmpButton_SoftServer_Add, &QPushButton::clicked, this,
            &TForm_Config_SoftServer::RzBmpButton_SoftServer_AddClick);
    connect(RzBmpButton_SoftServer_Update, &QPushButton::clicked, this,
            &TForm_Config_SoftServer::RzBmpButton_SoftServer_UpdateClick);
    connect(RzBmpButton_SoftServer_Del, &QPushButton::clicked, this,
            &TForm_Config_SoftServer::RzBmpButton_SoftServer_DelClick);
    connect(ctGrid_SoftServer, &QTableWidget::cellDoubleClicked, this,
            &TForm_Config_SoftServer::ctGrid_SoftServerDblClick);
}

// Shared by loading and changing, so both show a server alike. Only kind 1 has a name here; on
// loading, any other kind keeps the number that LoadServers has put in the cell.
void TForm_Config_SoftServer::WriteRow(int row, const TSoftServer& server) {
    ctGrid_SoftServer->SetCell(row, 1, server.SoftServerName);
    if (server.SoftServerKind == 1) ctGrid_SoftServer->SetCell(row, 2, "综合服务器");
    ctGrid_SoftServer->SetCell(row, 3, server.IPAddress);
    ctGrid_SoftServer->SetCell(row, 4, std::to_string(server.TCP_Port));
    ctGrid_SoftServer->SetCell(row, 5, server.Comments);
}

void TForm_Config_SoftServer::LoadServers() {
    ctGrid_SoftServer->Clear();
    info_.SoftServerList.ForEach([&](TSoftServer& server) {
        // The texts start at column 1, behind the check, so the kind's number lands in column 2.
        // The id given with the row is what ItemID and CheckedIDs return later.
        int row =
            ctGrid_SoftServer->AddRow({"", std::to_string(server.SoftServerKind), "", "", ""}, server.SoftServerID);
        WriteRow(row, server);
    });
}

// The grid is filled anew at every show, so it follows changes made to the list while the page was
// hidden.
void TForm_Config_SoftServer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    LoadServers();
}

void TForm_Config_SoftServer::RzBmpButton_SoftServer_AddClick() {
    TForm_SoftServer_Add dialog(info_, this);
    if (dialog.exec() != QDialog::Accepted) return;
    Inform("新增成功");
    LoadServers();
}

// The dialog works on the list's own object, so after OK the row can be written from the same
// reference. Rewriting one row keeps the ticks of the others. The row must be the one that shows
// this server.
void TForm_Config_SoftServer::ChangeServer(TSoftServer* server, int row) {
    TForm_SoftServer_Update dialog(info_, *server, this);
    if (dialog.exec() != QDialog::Accepted) return;
    WriteRow(row, *server);
    Inform("修改服务器成功");
}

// Goes by ticks, not by the selected row, and needs exactly one. With rows 1 and 4 ticked, the
// loop stops at row 4 with the warning and no dialog opens.
void TForm_Config_SoftServer::RzBmpButton_SoftServer_UpdateClick() {
    int ticked = -1;
    for (int row = 0; row < ctGrid_SoftServer->rowCount(); ++row) {
        if (!ctGrid_SoftServer->Checked(row)) continue;
        if (ticked >= 0) {
            Warn("请不要选择多个服务器");
            return;
        }
        ticked = row;
    }
    if (ticked < 0) {
        Warn("请选择一个服务器");
        return;
    }
    TSoftServer* server = info_.SoftServerList.FindByID(ctGrid_SoftServer->ItemID(ticked));
    // The id may have left the list since the grid was filled.
    if (!server) {
        TAdminPrompts::Current().Message("请选择一个服务器", TAdminPrompts::kError);
        return;
    }
    ChangeServer(server, ticked);
}

void TForm_Config_SoftServer::ctGrid_SoftServerDblClick() {
    int row = ctGrid_SoftServer->currentRow();
    if (TSoftServer* server = info_.SoftServerList.FindByID(ctGrid_SoftServer->ItemID(row))) ChangeServer(server, row);
}

// Collects copies of the ticked servers, because the temporary list owns its entries while the
// originals still belong to SoftServerList. Ids that are no longer found are skipped, so the count
// is 0 both when nothing is ticked and when all ticked servers are gone.
void TForm_Config_SoftServer::RzBmpButton_SoftServer_DelClick() {
    TSoftServerList doomed;
    for (const std::string& id : ctGrid_SoftServer->CheckedIDs())
        if (TSoftServer* server = info_.SoftServerList.FindByID(id))
            doomed.Append(std::make_unique<TSoftServer>(*server));
    if (doomed.Count() == 0) {
        Warn("请选择一个服务器");
        return;
    }
    if (!TAdminPrompts::Current().Confirm(this, "提示", "确认删除所选服务器？")) return;
    // Only a result of 1 counts as success. On failure the grid is not reloaded, so the ticks stay
    // for another try.
    if (info_.SoftServerList.Remove(doomed) != 1) {
        TAdminPrompts::Current().Message("删除服务器失败", TAdminPrompts::kError);
        return;
    }
    Inform("删除服务器成功");
    LoadServers();
}

}  // namespace Client
