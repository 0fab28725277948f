#pragma once
// The login dialog: user name and password, the two login options, local or
// remote mode and the service address. A remembered password is never shown:
// the password edit holds a stand-in until the operator types. GUI thread.

#include "client/widgets/TitleDrag.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace Client {

class TPublicInfo;

class TForm_Login : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCollapsedHeight = 190;
    static constexpr int kExpandedHeight = 395;

    explicit TForm_Login(TPublicInfo& info, QWidget* owner = nullptr);

public slots:
    void RzToolButton_LoginClick();
    void RzToolButton_NetSettingClick();
    void RzRadioButton1Click();
    void RzRadioButton2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TPublicInfo& info_;
    bool remembered_ = false;
    bool loggingIn_ = false;
    QLineEdit* RzEdit_UserName;
    QLineEdit* RzEdit_UserPwd;
    QCheckBox* RzCheckBox1;
    QCheckBox* RzCheckBox2;
    QRadioButton* RzRadioButton1;
    QRadioButton* RzRadioButton2;
    QGroupBox* RzGroupBox3;
    QLineEdit* RzEdit_IP;
    QLineEdit* RzEdit_Port;
    QLineEdit* RzEdit_TimeOut;
    QToolButton* RzToolButton_Login;
    QToolButton* RzToolButton_NetSetting;
    QToolButton* RzToolButton_Exit;
};

}  // namespace Client
