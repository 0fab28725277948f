/*
 * Declares a form that copies one channel into its controls when built and submits the edited
 * values for that same channel on Apply.
 */
#pragma once
// The dialog "修改通道" over one channel of the list. GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"
#include "client/admin/Unit_Handler_OrgEdit.h"

class QLineEdit;
class QSpinBox;
class QRadioButton;
class QCheckBox;
class QTextEdit;

namespace Client {

class TRemoteChannel;

class TForm_RemoteChannel_Update : public TForm_AdminDialog {
    Q_OBJECT
public:
    TForm_RemoteChannel_Update(TPublicInfo& info, TRemoteChannel& channel, QWidget* owner = nullptr);

    QLineEdit* RzEdit_Name;
    QLineEdit* RzEdit_IdentifyCode;
    QSpinBox* RzSpinEdit_ChannelIndex;
    QRadioButton* RzRadioButton1;
    QRadioButton* RzRadioButton2;
    QCheckBox* RzCheckBox1;
    QTextEdit* RzRichEdit_Commont;

protected:
    bool Apply() override;

private:
    TPublicInfo& info_;
    // A reference, not a copy: the channel has to stay alive as long as the dialog.
    TRemoteChannel& item_;
};

}  // namespace Client
