/*
 * Holds the screen until the current user's password is entered. showEvent raises info_.LockShown,
 * and a matching password or the destruction of the dialog lowers it, so other code can tell from
 * that flag whether the lock is up.
 */
#include "client/app/Unit_Form_Lock.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace Client {

TForm_Lock::TForm_Lock(TPublicInfo& info, QWidget* owner) : TForm_BaseDialog(owner), info_(info) {
    setObjectName("TForm_Lock");
    SetTitle(QString::fromUtf8("锁定"));
    // With these buttons gone, RzButton1Click is the way to close the dialog.
    RzBmpButton_Close->hide();
    RzBmpButton_OK->hide();
    RzBmpButton_Channel->hide();
    auto* name = new QLabel(QString::fromUtf8("用户名："), RzPanel_Main);
    name->setGeometry(20, 40, 90, 22);
    RzEdit1 = new QLineEdit(RzPanel_Main);
    RzEdit1->setObjectName("RzEdit1");
    RzEdit1->setReadOnly(true);
    RzEdit1->setGeometry(110, 40, 150, 22);
    auto* pwd = new QLabel(QString::fromUtf8("请输入密码："), RzPanel_Main);
    pwd->setGeometry(20, 72, 90, 22);
    RzMaskEdit_Pwd = new QLineEdit(RzPanel_Main);
    RzMaskEdit_Pwd->setObjectName("RzMaskEdit_Pwd");
    RzMaskEdit_Pwd->setEchoMode(QLineEdit::Password);
    RzMaskEdit_Pwd->setGeometry(110, 72, 150, 22);
    RzButton1 = new QPushButton(QString::fromUtf8("解锁"), RzPanel_Main);
    RzButton1->setObjectName("RzButton1");
    RzButton1->setGeometry(180, 104, 80, 26);
    connect(RzButton1, &QPushButton::clicked, this, &TForm_Lock::RzButton1Click);
    connect(RzMaskEdit_Pwd, &QLineEdit::returnPressed, this, &TForm_Lock::RzButton1Click);
    // Tall enough that 解锁 stays clear of the body's rounded bottom edge.
    resize(290, 170);
}

// Covers a dialog destroyed while still locked, which would otherwise leave the flag set. It also
// means that info_ must outlive the dialog.
TForm_Lock::~TForm_Lock() { info_.LockShown = false; }

void TForm_Lock::showEvent(QShowEvent* event) {
    TForm_BaseDialog::showEvent(event);
    info_.LockShown = true;
    // Read at each showing, so the name follows the current user. CurrentUser must be set by then,
    // as it is dereferenced without a check.
    RzEdit1->setText(QString::fromStdString(info_.CurrentUser->Code));
    RzMaskEdit_Pwd->setFocus();
}

void TForm_Lock::RzButton1Click() {
    if (info_.CurrentUser->PasswordMatches(RzMaskEdit_Pwd->text().toStdString(), true)) {
        // Cleared before accept, whose signals may run other code at once; that code already finds
        // the lock down.
        info_.LockShown = false;
        accept();
        return;
    }
    Lib::ShowMsnMessage("密码错误，请重新输入密码", 2);
}

}  // namespace Client
