#pragma once
// The local settings dialog "本地配置": this computer's options of
// config.ini on six tabs, the autostart entry and the main window's logo.
// GUI thread only.

#include "client/widgets/Unit_Form_BaseDialog.h"
#include "client/app/Unit_Handler_LocalSettings.h"

#include <functional>

class QCheckBox;
class QRadioButton;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QPushButton;
class QStackedWidget;
class QLabel;
class QTreeWidget;

namespace Client {

class TPublicInfo;

class TForm_Config_Local : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_Config_Local(TPublicInfo& info, QWidget* owner = nullptr);

    // The controls' values, and the controls from values.
    TLocalSettings Values() const;
    void Show(const TLocalSettings& values);
    // Where the main window shows the branding (set by the main window).
    std::function<void(const std::string& title, const std::string& company)> ApplyBranding;
    // The program started at log-on.
    std::string Executable;

    QPushButton* RzBmpButton[6];
    QStackedWidget* Tabs;
    QCheckBox* RzCheckBox_IsStartOpen;
    QCheckBox* RzCheckBox_IsFront;
    QRadioButton* RzRadioButton_CloseMin;
    QRadioButton* RzRadioButton_CloseClose;
    QCheckBox* RzCheckBox_IsClosePwd;
    QCheckBox* RzCheckBox_IsFormMove;
    QCheckBox* RzCheckBox_IsLoadUser;
    QCheckBox* RzCheckBox_IsAutoLogin;
    QLineEdit* RzEdit_MainCaption;
    QLineEdit* RzEdit_Link;
    QLineEdit* RzEdit_About;
    QLabel* Image_Logo_Main;
    QPushButton* RzBmpButton_Logo_Main;
    QComboBox* RzComboBox_FormMode_RTV;
    QComboBox* RzComboBox_PlayPanelMode;
    QComboBox* RzComboBox_ShowMode_RTV;
    QSpinBox* RzNumericEdit_ChannelCount;
    QCheckBox* RzCheckBox_IsShowTag_RTV;
    QCheckBox* RzCheckBox_IsShowOnline_RTV;
    QComboBox* RzComboBox_IsAutoLock;
    QCheckBox* RzCheckBox_IsCloseWhenLock_RTV;
    QCheckBox* RzCheckBox_IsPlayWhenOpen;
    QCheckBox* RzCheckBox_IsAutoChangeCodeType;
    QRadioButton* RzRadioButton_Screen1;
    QRadioButton* RzRadioButton_Screen4;
    QComboBox* RzComboBox_FormMode_VOD;
    QComboBox* RzComboBox_ShowMode_VOD;
    QCheckBox* RzCheckBox_IsShowTag_VOD;
    QCheckBox* RzCheckBox_IsShowOnline_VOD;
    QCheckBox* RzCheckBox_IsCloseWhenLock_VOD;
    QLineEdit* RzButtonEdit_Path;
    QLineEdit* RzEdit_PicturePath;
    QLineEdit* RzEdit_RecordPath;
    QLineEdit* RzEdit_DownloadPath;
    QCheckBox* RzCheckBox_IsColseAllSound;
    QLineEdit* RzButtonEdit_AlarmSound;
    QLineEdit* RzButtonEdit_OK;
    QLineEdit* RzButtonEdit_Alarm;
    QLineEdit* RzButtonEdit_Cancel;
    QCheckBox* RzCheckBox_HotKey;
    QTreeWidget* RzListView1;
    QPushButton* RzBitBtn4;
    QPushButton* RzBitBtn5;
    QPushButton* RzBitBtn6;

public slots:
    void ShowTab(int index);
    // "确定": the seven saves, then "参数设置成功"; the dialog stays open.
    bool OKClick();
    // "恢复默认": the default values, saved at once.
    void RzBmpButton10Click();
    void RzButtonEdit_PathButtonClick();
    // Takes folder as the chosen one (what the folder chooser hands back).
    void ChooseFolder(const std::string& folder);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowPaths(const std::string& folder);

    TPublicInfo& info_;
};

}  // namespace Client
