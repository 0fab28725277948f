#pragma once
// Change of the operator's own password. GUI thread.

#include "client/widgets/Unit_Form_BaseDialog.h"

class QLineEdit;

namespace Client {

class TPublicInfo;

class TForm_ChangePwd : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_ChangePwd(TPublicInfo& info, QWidget* owner = nullptr);

public slots:
    void OKClick();

private:
    TPublicInfo& info_;
    QLineEdit* RzEdit_Pwd;
    QLineEdit* RzEdit_Pwd2;
};

}  // namespace Client
