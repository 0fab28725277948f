#pragma once
// The close password: the main window closes only when the operator types
// his password again (letter case ignored). GUI thread.

#include "client/widgets/Unit_Form_BaseDialog.h"

class QLineEdit;

namespace Client {

class TPublicInfo;

class TForm_CloseUsePwd : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_CloseUsePwd(TPublicInfo& info, QWidget* owner = nullptr);

public slots:
    void OKClick();

private:
    TPublicInfo& info_;
    QLineEdit* RzEdit1;
    QLineEdit* RzMaskEdit_Pwd;
};

}  // namespace Client
