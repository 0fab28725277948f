/*
 * Builds three input rows on the shared admin dialog and, when Apply runs, passes the typed values
 * to TOrgEdit::AddBranch with the parent id kept since construction.
 */
#include "client/admin/Unit_Form_Branch_Add.h"

#include <QLineEdit>
#include <QTextEdit>

namespace Client {

TForm_Branch_Add::TForm_Branch_Add(TPublicInfo& info, std::string parentId, QWidget* owner)
    : TForm_AdminDialog(owner, 380, 260), info_(info), parentId_(std::move(parentId)) {
    setObjectName("TForm_Branch_Add");
    SetTitle(QString::fromUtf8("新增分支"));
    RzEdit_Name = new QLineEdit(Body());
    RzEdit_Name->setObjectName("RzEdit_Name");
    RzEdit_IdentifyCode = new QLineEdit(Body());
    RzEdit_IdentifyCode->setObjectName("RzEdit_IdentifyCode");
    RzRichEdit_Commont = new QTextEdit(Body());
    RzRichEdit_Commont->setObjectName("RzRichEdit_Commont");
    // Fields() reads this box as plain text, so formatting could not be kept.
    RzRichEdit_Commont->setAcceptRichText(false);
    AddRow("分 支 名：", RzEdit_Name);
    AddRow("分支编码：", RzEdit_IdentifyCode);
    AddRow("备    注：", RzRichEdit_Commont);
}

TOrgEdit::BranchFields TForm_Branch_Add::Fields() const {
    return {RzEdit_Name->text().toStdString(), RzEdit_IdentifyCode->text().toStdString(),
            RzRichEdit_Commont->toPlainText().toStdString()};
}

// The pointer is stored for NewBranch(); a null one makes Apply report failure.
bool TForm_Branch_Add::Apply() {
    branch_ = TOrgEdit(info_).AddBranch(parentId_, Fields());
    return branch_ != nullptr;
}

}  // namespace Client
