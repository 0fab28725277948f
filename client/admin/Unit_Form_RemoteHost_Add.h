#pragma once
// The dialog "新增主机": a recorder's connection and description on the
// first tab, its dealer and warranty on the second. GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"
#include "client/admin/Unit_Handler_OrgEdit.h"

class QLineEdit;
class QComboBox;
class QSpinBox;
class QTextEdit;
class QPushButton;
class QStackedWidget;

namespace Client {

class TForm_RemoteHost_Add : public TForm_AdminDialog {
    Q_OBJECT
public:
    TForm_RemoteHost_Add(TPublicInfo& info, std::string branchId, QWidget* owner = nullptr);

    TRemoteHost* NewHost() const { return host_; }
    // The recorder the controls describe (ProductorID empty without a kind).
    TRemoteHost Fields() const;

    QPushButton* RzBmpButton1;
    QPushButton* RzBmpButton2;
    QStackedWidget* Tabs;
    QLineEdit* RzEdit_Name;
    QLineEdit* RzEdit_IdentifyCode;
    QLineEdit* RzEdit_Branch;
    QComboBox* RzComboBox_EnableState;
    QComboBox* RzComboBox_Vender;
    QLineEdit* RzEdit_IP;
    QSpinBox* RzNumericEdit_Port;
    QLineEdit* RzEdit_LoginName;
    QLineEdit* RzEdit_LoginPwd;
    QSpinBox* RzSpinEdit_ChannelCount;
    QLineEdit* RzEdit_SerialNumber;
    QPushButton* RzBitBtn_AutoGetSNo;
    QSpinBox* RzNumericEdit_WebPort;
    QComboBox* RzComboBox_Media;
    QComboBox* RzComboBox_VOD;
    QSpinBox* RzSpinEdit_AlarmChannelCount;
    QTextEdit* RzRichEdit_Commont;
    QLineEdit* RzEdit_Agency;
    QLineEdit* RzEdit_ContactName;
    QLineEdit* RzEdit_ContactTEL;
    QLineEdit* RzEdit_ContactAddress;
    QLineEdit* RzEdit_PurchaseDate;
    QLineEdit* RzEdit_Warranty;

public slots:
    void RzBmpButton1Click();
    void RzBmpButton2Click();
    // A device kind chosen: its defaults into port, user and password.
    void RzComboBox_VenderCloseUp();
    void RzBitBtn_AutoGetSNoClick();

protected:
    bool Apply() override;
    // Fills the media and VOD boxes for the chosen kind, none chosen.
    void FillServers();

    TPublicInfo& info_;
    std::string branchId_;
    // Bindings of the edited recorder to servers the boxes do not list;
    // a new device kind drops them.
    std::string keptMedia_;
    std::string keptVod_;

private:
    TRemoteHost* host_ = nullptr;
};

}  // namespace Client
