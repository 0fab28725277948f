#pragma once
// The dialog "新增服务器": a server program's name, kind, address, port and
// comment on the first tab; its device model, services and recording drives
// on the second, with the connection test that reads what the program left
// when it last started. GUI thread only.

#include "client/admin/Unit_Handler_SoftServerEdit.h"
#include "client/widgets/Unit_Form_AdminDialog.h"

class QLineEdit;
class QComboBox;
class QSpinBox;
class QTextEdit;
class QPushButton;
class QCheckBox;
class QStackedWidget;

namespace Client {

class TCheckGrid;

class TForm_SoftServer_Add : public TForm_AdminDialog {
    Q_OBJECT
public:
    explicit TForm_SoftServer_Add(TPublicInfo& info, QWidget* owner = nullptr);

    TSoftServer* NewServer() const { return server_; }
    // The server program the controls describe (PluginsKind empty without
    // a device model).
    TSoftServer Fields() const;
    // Lists the usable entries of a drive description, ticking the drives
    // that storageWhere names.
    void FillDrives(const std::string& driverInfo, const std::string& storageWhere);

    QPushButton* RzBmpButton1;
    QPushButton* RzBmpButton2;
    QStackedWidget* Tabs;
    QLineEdit* RzEdit_Name;
    QComboBox* RzComboBox_Kind;
    QLineEdit* RzEdit_IP;
    QSpinBox* RzNumericEdit_Port;
    QTextEdit* RzRichEdit_Commont;
    QComboBox* RzComboBox_Vender;
    QCheckBox* RzCheckBox_Media;
    QCheckBox* RzCheckBox_Vod;
    TCheckGrid* ctGrid_Record;
    QLineEdit* RzEdit_Where;
    QSpinBox* RzNumericEdit_AlarmSize;
    QCheckBox* RzCheckBox_IsOverWrite;
    QCheckBox* RzCheckBox_IsAlarm;
    QComboBox* RzComboBox_FileSize;
    QPushButton* RzBitBtn_ConnectTest;

public slots:
    void RzBmpButton1Click();
    void RzBmpButton2Click();
    // A drive ticked or cleared: the ticked drives into the drive text box.
    void ctGrid_RecordCellClick();
    void RzBitBtn_ConnectTestClick();

protected:
    bool Apply() override;

    TPublicInfo& info_;

private:
    TSoftServer* server_ = nullptr;
};

}  // namespace Client
