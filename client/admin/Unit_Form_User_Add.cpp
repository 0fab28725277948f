/*
 * Builds the controls for a new user account, gathers them into TUserEdit::Fields and passes those
 * to TUserEdit::Add when the dialog is applied. The update dialog derives from this class and
 * reuses both the controls and Fields(). No input is checked here; both password texts are handed
 * on as typed.
 */
#include "client/admin/Unit_Form_User_Add.h"

#include <QComboBox>
#include <QLineEdit>

namespace Client {

namespace {
QLineEdit* Edit(QWidget* parent, const char* name, bool masked) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    if (masked) edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QComboBox* Combo(QWidget* parent, const char* name, std::initializer_list<const char*> entries) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (const char* entry : entries) box->addItem(QString::fromUtf8(entry));
    box->setCurrentIndex(0);
    return box;
}
}  // namespace

TForm_User_Add::TForm_User_Add(TPublicInfo& info, QWidget* owner) : TForm_AdminDialog(owner, 360, 280), info_(info) {
    setObjectName("TForm_User_Add");
    SetTitle(QString::fromUtf8("新增用户"));
    RzEdit_Code = Edit(Body(), "RzEdit_Code", false);
    RzEdit_Name = Edit(Body(), "RzEdit_Name", false);
    RzEdit_Pwd = Edit(Body(), "RzEdit_Pwd", true);
    RzEdit_Pwd2 = Edit(Body(), "RzEdit_Pwd2", true);
    // The entry order matters: the update dialog selects by index, with 1 for the administrator
    // and 1 for the disabled state.
    RzComboBox_Kind = Combo(Body(), "RzComboBox_Kind", {"操作员", "管理员"});
    RzComboBox_WorkState = Combo(Body(), "RzComboBox_WorkState", {"启用", "禁用"});
    AddRow("用 户 名：", RzEdit_Code);
    AddRow("姓    名：", RzEdit_Name);
    AddRow("密    码：", RzEdit_Pwd);
    AddRow("确认密码：", RzEdit_Pwd2);
    AddRow("用户级别：", RzComboBox_Kind);
    AddRow("用户状态：", RzComboBox_WorkState);
}

TUserEdit::Fields TForm_User_Add::Fields() const {
    TUserEdit::Fields f;
    f.Code = RzEdit_Code->text().toStdString();
    f.Name = RzEdit_Name->text().toStdString();
    f.Pwd = RzEdit_Pwd->text().toStdString();
    f.Pwd2 = RzEdit_Pwd2->text().toStdString();
    // Level and state are recognised by the displayed text, so these literals must match the
    // entries given to Combo; a changed label would silently read as false.
    f.IsAdmin = RzComboBox_Kind->currentText() == QString::fromUtf8("管理员");
    f.Disabled = RzComboBox_WorkState->currentText() == QString::fromUtf8("禁用");
    return f;
}

bool TForm_User_Add::Apply() { return TUserEdit(info_).Add(Fields()); }

}  // namespace Client
