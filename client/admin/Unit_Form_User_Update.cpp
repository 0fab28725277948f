/*
 * Fills the add dialog's controls from an existing user and, when applied, passes that user with
 * the edited fields to TUserEdit::Update. The user is held by reference and must outlive the
 * dialog.
 */
#include "client/admin/Unit_Form_User_Update.h"

#include "client/core/Unit_Handler_PublicInfo.h"

#include <QComboBox>
#include <QLineEdit>

namespace Client {

TForm_User_Update::TForm_User_Update(TPublicInfo& info, TUser& user, QWidget* owner)
    : TForm_User_Add(info, owner), user_(user) {
    setObjectName("TForm_User_Update");
    SetTitle(QString::fromUtf8("修改用户"));
    auto f = TUserEdit::FieldsOf(user);
    RzEdit_Code->setText(QString::fromStdString(f.Code));
    RzEdit_Code->setReadOnly(true);
    RzEdit_Name->setText(QString::fromStdString(f.Name));
    RzEdit_Pwd->setText(QString::fromStdString(f.Pwd));
    RzEdit_Pwd2->setText(QString::fromStdString(f.Pwd2));
    // Index 1 is the administrator here and the disabled state below, following the entry order of
    // the add dialog.
    RzComboBox_Kind->setCurrentIndex(f.IsAdmin ? 1 : 0);
    RzComboBox_WorkState->setCurrentIndex(f.Disabled ? 1 : 0);
}

bool TForm_User_Update::Apply() { return TUserEdit(info_).Update(user_, Fields()); }

}  // namespace Client
