/*
 * Asks for the current user's password before an exit. The user name is shown read-only, so only
 * the password of the user already logged in counts. OK and the Enter key in the password field
 * both lead to OKClick, which accepts on a match and otherwise shows a message and keeps the
 * dialog open. The dialog itself does not exit the program; its result tells the caller whether
 * to.
 */
#include "client/app/Unit_Form_CloseUsePwd.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Client {

TForm_CloseUsePwd::TForm_CloseUsePwd(TPublicInfo& info, QWidget* owner) : TForm_BaseDialog(owner), info_(info) {
    setObjectName("TForm_CloseUsePwd");
    SetTitle(QString::fromUtf8("退出"));
    auto* name = new QLabel(QString::fromUtf8("用户名："), RzPanel_Main);
    name->setGeometry(20, 20, 90, 22);
    RzEdit1 = new QLineEdit(QString::fromStdString(info_.CurrentUser->Code), RzPanel_Main);
    RzEdit1->setObjectName("RzEdit1");
    RzEdit1->setReadOnly(true);
    RzEdit1->setGeometry(110, 20, 150, 22);
    auto* pwd = new QLabel(QString::fromUtf8("请输入密码："), RzPanel_Main);
    pwd->setGeometry(20, 52, 90, 22);
    RzMaskEdit_Pwd = new QLineEdit(RzPanel_Main);
    RzMaskEdit_Pwd->setObjectName("RzMaskEdit_Pwd");
    RzMaskEdit_Pwd->setEchoMode(QLineEdit::Password);
    RzMaskEdit_Pwd->setGeometry(110, 52, 150, 22);
    // Clears earlier connections from OK to this dialog, so that accept() is reached from that
    // button only through the password check.
    disconnect(RzBmpButton_OK, nullptr, this, nullptr);
    connect(RzBmpButton_OK, &QPushButton::clicked, this, &TForm_CloseUsePwd::OKClick);
    connect(RzMaskEdit_Pwd, &QLineEdit::returnPressed, this, &TForm_CloseUsePwd::OKClick);
    RzBmpButton_OK->move(110, 92);
    RzBmpButton_Channel->move(200, 92);
    resize(300, 150);
    RzMaskEdit_Pwd->setFocus();
}

void TForm_CloseUsePwd::OKClick() {
    // The field is not cleared after a mismatch, so the operator can correct what was typed.
    if (info_.CurrentUser->PasswordMatches(RzMaskEdit_Pwd->text().toStdString(), true)) {
        accept();
        return;
    }
    Lib::ShowMsnMessage("密码错误，请重新输入密码", 2);
}

}  // namespace Client
