/*
 * Turns the add dialog into an editor for an existing branch: the constructor fills the inherited
 * controls, and Apply passes Fields() to UpdateBranch for that same branch.
 */
#include "client/admin/Unit_Form_Branch_Update.h"

#include "client/model/Unit_Resource_Branch.h"

#include <QLineEdit>
#include <QTextEdit>

namespace Client {

// item_ is a reference, so the branch must outlive the dialog.
TForm_Branch_Update::TForm_Branch_Update(TPublicInfo& info, TBranch& branch, QWidget* owner)
    : TForm_Branch_Add(info, branch.ParentID, owner), item_(branch) {
    setObjectName("TForm_Branch_Update");
    SetTitle(QString::fromUtf8("修改分支"));
    RzEdit_Name->setText(QString::fromStdString(branch.BranchName));
    RzEdit_IdentifyCode->setText(QString::fromStdString(branch.IdentifyCode));
    RzRichEdit_Commont->setPlainText(QString::fromStdString(branch.Comment));
}

bool TForm_Branch_Update::Apply() { return TOrgEdit(info_).UpdateBranch(item_, Fields()); }

}  // namespace Client
