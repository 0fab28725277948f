#pragma once
// The idle lock: shows the operator's name and closes only with the right
// password (letter case ignored). GUI thread.

#include "client/widgets/Unit_Form_BaseDialog.h"

class QLineEdit;

namespace Client {

class TPublicInfo;

class TForm_Lock : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_Lock(TPublicInfo& info, QWidget* owner = nullptr);
    ~TForm_Lock() override;

public slots:
    void RzButton1Click();

protected:
    void reject() override {}  // no way out but the password
    void showEvent(QShowEvent* event) override;

private:
    TPublicInfo& info_;
    QLineEdit* RzEdit1;
    QLineEdit* RzMaskEdit_Pwd;
    QPushButton* RzButton1;
};

}  // namespace Client
