/*
 * Shows the users in a grid and the selected user's function and device rights in two trees. The
 * rights themselves live in Page: selecting a user calls Page.PickUser, and the views show the
 * result only after Render. The selected row decides whose rights are shown, saved or changed,
 * while the ticks only decide who is deleted. The first show loads everything, and a
 * WM_REFRESHFORMS message later rebuilds the device tree alone.
 */
#include "client/admin/Unit_Form_Config_User.h"

#include "client/admin/Unit_Handler_PageWidgets.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/widgets/Unit_Form_CheckTreeView.h"
#include "client/admin/Unit_Form_User_Add.h"
#include "client/admin/Unit_Form_User_Update.h"
#include "client/widgets/Unit_Handler_AdminPrompts.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/Unit_Handler_WindowMessage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace Client {

using namespace PageWidgets;

TForm_Config_User::TForm_Config_User(TPublicInfo& info, QWidget* parent) : QWidget(parent), Page(info), info_(info) {
    setObjectName("TForm_Config_User");
    ctGrid_User = new TCheckGrid(this, "ctGrid_User", {"账号", "姓名", "用户级别", "状态"}, true);
    // Both views are built on trees that belong to Page, so Page must be constructed before them;
    // the initializer list sees to that.
    ctTree1 = new TCheckTreeView(this, "ctTree1", Page.FunctionTree, {"功能", "允许"});
    ctTree2 =
        new TCheckTreeView(this, "ctTree2", Page.DeviceTree,
                           {"设备", "实播", "云台", "抓图", "录像", "对讲", "视频参数", "回放", "下载", "地图配置"});
    RzBmpButton_User_Add = Button(this, "RzBmpButton_User_Add", "新增");
    RzBmpButton_User_Update = Button(this, "RzBmpButton_User_Update", "修改");
    RzBmpButton_User_Del = Button(this, "RzBmpButton_User_Del", "删除");
    RzBmpButton_User_Fresh = Button(this, "RzBmpButton_User_Fresh", "刷新");
    // The button is hidden but stays connected to LoadUsers below.
    RzBmpButton_User_Fresh->hide();
    RzBmpButton1 = Button(this, "RzBmpButton1", "保存功能权限");
    RzBmpButton2 = Button(this, "RzBmpButton2", "保存设备权限");

    auto* grid = new QGridLayout(this);
    auto* userButtons = new QHBoxLayout;
    userButtons->addWidget(RzBmpButton_User_Add);
    userButtons->addWidget(RzBmpButton_User_Update);
    userButtons->addWidget(RzBmpButton_User_Del);
    userButtons->addStretch();
    grid->addLayout(userButtons, 0, 0);
    grid->addWidget(ctGrid_User, 1, 0, 3, 1);
    auto* funcHead = new QHBoxLayout;
    funcHead->addWidget(new QLabel(QString::fromUtf8("功能权限："), this));
    funcHead->addStretch();
    funcHead->addWidget(RzBmpButton1);
    grid->addLayout(funcHead, 0, 1);
    grid->addWidget(ctTree1, 1, 1);
    auto* devHead = new QHBoxLayout;
    devHead->addWidget(new QLabel(QString::fromUtf8("设备权限："), this));
    devHead->addStretch();
    devHead->addWidget(RzBmpButton2);
    grid->addLayout(devHead, 2, 1);
    grid->addWidget(ctTree2, 3, 1);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 3);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(3, 3);

    connect(RzBmpButton_User_Add, &QPushButton::clicked, this, &TForm_Config_User::RzBmpButton_User_AddClick);
    connect(RzBmpButton_User_Update, &QPushButton::clicked, this, &TForm_Config_User::RzBmpButton_User_UpdateClick);
    connect(RzBmpButton_User_Del, &QPushButton::clicked, this, &TForm_Config_User::RzBmpButton_User_DelClick);
    connect(RzBmpButton_User_Fresh, &QPushButton::clicked, this, &TForm_Config_User::LoadUsers);
    connect(RzBmpButton1, &QPushButton::clicked, this, &TForm_Config_User::RzBmpButton1Click);
    connect(RzBmpButton2, &QPushButton::clicked, this, &TForm_Config_User::RzBmpButton2Click);
    // The selection signal also covers moving through the rows with the keyboard, so the trees
    // follow the selection without a mouse click.
    connect(ctGrid_User, &QTableWidget::itemSelectionChanged, this, &TForm_Config_User::ctGrid_UserClick);
    connect(ctGrid_User, &QTableWidget::cellDoubleClicked, this, &TForm_Config_User::RzBmpButton_User_UpdateClick);
    // Enters this page as the ConfigUser target once its widgets exist, since event uses ctTree2.
    info_.Windows.Set(TWindowTargets::ConfigUser, this);
}

// Undoes the entry made at the end of the constructor, so that the target does not go on naming a
// destroyed widget.
TForm_Config_User::~TForm_Config_User() { info_.Windows.Clear(TWindowTargets::ConfigUser, this); }

// Loads only once, so hiding and showing the page again keeps the selection and any rights not yet
// saved. The trees must be built before the views render them.
void TForm_Config_User::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    LoadUsers();
    Page.BuildTrees();
    ctTree1->Render();
    ctTree2->Render();
}

// Only the device tree is rebuilt on the refresh message; the user grid and the function tree stay
// as they are. Returning true marks the message as handled, and everything else goes to QWidget.
bool TForm_Config_User::event(QEvent* event) {
    if (TWindowMessage::NumberOf(event) == WM_REFRESHFORMS) {
        Page.RebuildDeviceTree();
        ctTree2->Render();
        return true;
    }
    return QWidget::event(event);
}

// Column 0 is the check, so the texts start at column 1.
void TForm_Config_User::WriteRow(int row, const TUser& user) {
    ctGrid_User->SetCell(row, 1, user.Code);
    ctGrid_User->SetCell(row, 2, user.EmployeeName);
    ctGrid_User->SetCell(row, 3, TUserPage::LevelText(user));
    ctGrid_User->SetCell(row, 4, TUserPage::StateText(user));
}

// Each row is added blank under the user's code and then filled by WriteRow, the same method that
// refreshes a row after a change. The code is the id by which SelectedUser and the deletion find
// the user again.
void TForm_Config_User::LoadUsers() {
    ctGrid_User->Clear();
    info_.UserList.ForEach([&](TUser& user) {
        int row = ctGrid_User->AddRow({"", "", "", ""}, user.Code);
        WriteRow(row, user);
    });
}

// Goes by the grid's current row, not by its ticks. The result is also null when the row's code is
// no longer in UserList. The user still belongs to the list.
TUser* TForm_Config_User::SelectedUser() const {
    int row = ctGrid_User->currentRow();
    return row >= 0 ? info_.UserList.FindByID(ctGrid_User->ItemID(row)) : nullptr;
}

// When no user is found, the trees keep what they showed last.
void TForm_Config_User::ctGrid_UserClick() {
    if (TUser* user = SelectedUser()) {
        Page.PickUser(*user);
        ctTree1->Render();
        ctTree2->Render();
    }
}

// The dialog's result is not looked at: the grid is reloaded even after a cancel.
void TForm_Config_User::RzBmpButton_User_AddClick() {
    TForm_User_Add dialog(info_, this);
    dialog.exec();
    LoadUsers();
}

void TForm_Config_User::RzBmpButton_User_UpdateClick() {
    TUser* user = SelectedUser();
    if (!user) return;
    // The logged-in user is recognised by code and may not be changed here. CurrentUser can be
    // null, so it is tested first.
    if (info_.CurrentUser && info_.CurrentUser->Code == user->Code) {
        TAdminPrompts::Current().Message("不能修改自己", TAdminPrompts::kError);
        return;
    }
    // The row is noted before the dialog opens, so the right row is rewritten afterwards.
    int row = ctGrid_User->currentRow();
    TForm_User_Update dialog(info_, *user, this);
    if (dialog.exec() != QDialog::Accepted) return;
    TAdminPrompts::Current().Message("修改成功", TAdminPrompts::kInformation);
    WriteRow(row, *user);
    // Picks the user again, so that both trees are drawn from the changed record.
    ctGrid_UserClick();
}

// Takes the ticked users, whatever row is selected. The pointers belong to UserList and are not
// used again after Page.Delete. The question to the user is passed in as a callback, so Page
// decides when to ask it; a false result leaves the grid and trees untouched.
void TForm_Config_User::RzBmpButton_User_DelClick() {
    std::vector<TUser*> users;
    for (const std::string& code : ctGrid_User->CheckedIDs())
        if (TUser* user = info_.UserList.FindByID(code)) users.push_back(user);
    bool removed = Page.Delete(users, [this] { return TAdminPrompts::Current().Confirm(this, "提示", "确认删除？"); });
    if (!removed) return;
    LoadUsers();
    ctTree1->Render();
    ctTree2->Render();
}

// Function rights and device rights are saved separately, so edits in both trees need both
// buttons. Without a selected user neither button does anything.
void TForm_Config_User::RzBmpButton1Click() {
    if (TUser* user = SelectedUser()) Page.SaveFunctionRights(*user);
}

void TForm_Config_User::RzBmpButton2Click() {
    if (TUser* user = SelectedUser()) Page.SaveDeviceRights(*user);
}

}  // namespace Client
