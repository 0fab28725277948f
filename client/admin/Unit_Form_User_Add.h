#pragma once
// The dialog "新增用户": account, name, password twice, level and state.
// GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"
#include "client/admin/Unit_Handler_UserEdit.h"

class QLineEdit;
class QComboBox;

namespace Client {

class TPublicInfo;

class TForm_User_Add : public TForm_AdminDialog {
    Q_OBJECT
public:
    explicit TForm_User_Add(TPublicInfo& info, QWidget* owner = nullptr);

    QLineEdit* RzEdit_Code;
    QLineEdit* RzEdit_Name;
    QLineEdit* RzEdit_Pwd;
    QLineEdit* RzEdit_Pwd2;
    QComboBox* RzComboBox_Kind;
    QComboBox* RzComboBox_WorkState;

protected:
    bool Apply() override;
    TUserEdit::Fields Fields() const;

    TPublicInfo& info_;
};

}  // namespace Client
