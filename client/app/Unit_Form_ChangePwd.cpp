/*
 * Lets the operator replace the password after proving the old one. OKClick checks the old
 * password locally, refuses an empty new one, and only then asks the user object to make the
 * change. Each failure shows a message and leaves the dialog open for another try; only a
 * completed change accepts it.
 */
#include "client/app/Unit_Form_ChangePwd.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Client {

TForm_ChangePwd::TForm_ChangePwd(TPublicInfo& info, QWidget* owner) : TForm_BaseDialog(owner), info_(info) {
    setObjectName("TForm_ChangePwd");
    SetTitle(QString::fromUtf8("修改密码"));
    const char* labels[] = {"原 密 码：", "新 密 码："};
    QLineEdit** edits[] = {&RzEdit_Pwd, &RzEdit_Pwd2};
    const char* names[] = {"RzEdit_Pwd", "RzEdit_Pwd2"};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(QString::fromUtf8(labels[i]), RzPanel_Main);
        label->setGeometry(20, 40 + 32 * i, 80, 22);
        *edits[i] = new QLineEdit(RzPanel_Main);
        (*edits[i])->setObjectName(names[i]);
        (*edits[i])->setEchoMode(QLineEdit::Password);
        (*edits[i])->setGeometry(100, 40 + 32 * i, 160, 22);
    }
    // Drops the connections from the OK button to this dialog made so far, so a click runs OKClick
    // alone and cannot close the dialog before the checks.
    disconnect(RzBmpButton_OK, nullptr, this, nullptr);
    connect(RzBmpButton_OK, &QPushButton::clicked, this, &TForm_ChangePwd::OKClick);
    RzBmpButton_OK->move(100, 112);
    RzBmpButton_Channel->move(190, 112);
    resize(290, 160);
}

void TForm_ChangePwd::OKClick() {
    std::string oldPwd = RzEdit_Pwd->text().toStdString();
    std::string newPwd = RzEdit_Pwd2->text().toStdString();
    if (!info_.CurrentUser->PasswordMatches(oldPwd, false)) {
        Lib::ShowMsnMessage("原密码错误", 2);
        return;
    }
    if (newPwd.empty()) {
        Lib::ShowMsnMessage("新密码不能为空", 2);
        return;
    }
    // The remembered login is rewritten only after this succeeds, so a refused change leaves the
    // stored settings as they were.
    if (!info_.CurrentUser->ChangePwd(info_, oldPwd, newPwd)) {
        Lib::ShowMsnMessage("修改失败", 2);
        return;
    }
    // A remembered login follows the new password.
    if (info_.IniFile.Login_IsLoadUser) info_.WriteUserSettings();
    accept();
}

}  // namespace Client
