#pragma once
// The dialog "新增分支": name, code and comment of a branch under a parent.
// GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"
#include "client/admin/Unit_Handler_OrgEdit.h"

class QLineEdit;
class QTextEdit;

namespace Client {

class TForm_Branch_Add : public TForm_AdminDialog {
    Q_OBJECT
public:
    TForm_Branch_Add(TPublicInfo& info, std::string parentId, QWidget* owner = nullptr);

    // The new branch after OK (owned by the list).
    TBranch* NewBranch() const { return branch_; }

    QLineEdit* RzEdit_Name;
    QLineEdit* RzEdit_IdentifyCode;
    QTextEdit* RzRichEdit_Commont;

protected:
    bool Apply() override;
    TOrgEdit::BranchFields Fields() const;

    TPublicInfo& info_;

private:
    std::string parentId_;
    TBranch* branch_ = nullptr;
};

}  // namespace Client
