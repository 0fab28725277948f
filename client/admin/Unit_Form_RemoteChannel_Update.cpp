/*
 * Fills a dialog with one channel's values and hands the edited set back through TOrgEdit. The
 * constructor copies the channel into the controls, so typing changes nothing in the channel
 * itself. Apply gathers the controls into one ChannelFields and returns the verdict of
 * UpdateChannel. The channel is held by reference and must outlive the dialog.
 */
#include "client/admin/Unit_Form_RemoteChannel_Update.h"

#include "client/core/Unit_Handler_PublicInfo.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

namespace Client {

TForm_RemoteChannel_Update::TForm_RemoteChannel_Update(TPublicInfo& info, TRemoteChannel& channel, QWidget* owner)
    : TForm_AdminDialog(owner, 380, 330), info_(info), item_(channel) {
    setObjectName("TForm_RemoteChannel_Update");
    SetTitle(QString::fromUtf8("修改通道"));
    RzEdit_Name = new QLineEdit(QString::fromStdString(channel.ChannelName), Body());
    RzEdit_Name->setObjectName("RzEdit_Name");
    RzEdit_IdentifyCode = new QLineEdit(QString::fromStdString(channel.IdentifyCode), Body());
    RzEdit_IdentifyCode->setObjectName("RzEdit_IdentifyCode");
    RzSpinEdit_ChannelIndex = new QSpinBox(Body());
    RzSpinEdit_ChannelIndex->setObjectName("RzSpinEdit_ChannelIndex");
    TRemoteHost* host = info.RemoteHostList.FindByID(channel.RemoteHostID);
    // The recorder's channel count caps the index: with 16 channels the range is 1 to 16. If the
    // recorder is not found, a channel at index 5 gets 1 to 5. The outer max keeps the range valid
    // for a count of 0, giving 1 to 1.
    RzSpinEdit_ChannelIndex->setRange(1, std::max(host ? host->ChannelCount : channel.ChannelIndex, 1));
    RzSpinEdit_ChannelIndex->setValue(channel.ChannelIndex);
    // The two radio buttons share a parent of their own, which makes Qt treat them as an exclusive
    // pair and lets them go into the form as one row.
    auto* state = new QWidget(Body());
    RzRadioButton1 = new QRadioButton(QString::fromUtf8("启用"), state);
    RzRadioButton1->setObjectName("RzRadioButton1");
    RzRadioButton2 = new QRadioButton(QString::fromUtf8("禁用"), state);
    RzRadioButton2->setObjectName("RzRadioButton2");
    auto* stateLayout = new QHBoxLayout(state);
    stateLayout->setContentsMargins(0, 0, 0, 0);
    stateLayout->addWidget(RzRadioButton1);
    stateLayout->addWidget(RzRadioButton2);
    (channel.IsLocked != 0 ? RzRadioButton2 : RzRadioButton1)->setChecked(true);
    RzCheckBox1 = new QCheckBox(QString::fromUtf8("有云台"), Body());
    RzCheckBox1->setObjectName("RzCheckBox1");
    RzCheckBox1->setChecked(channel.IsHaveCradleHead != 0);
    RzRichEdit_Commont = new QTextEdit(Body());
    RzRichEdit_Commont->setObjectName("RzRichEdit_Commont");
    RzRichEdit_Commont->setAcceptRichText(false);
    RzRichEdit_Commont->setPlainText(QString::fromStdString(channel.Comment));
    AddRow("通 道 名：", RzEdit_Name);
    AddRow("通道编码：", RzEdit_IdentifyCode);
    AddRow("通道序号：", RzSpinEdit_ChannelIndex);
    AddRow("状    态：", state);
    AddRow("", RzCheckBox1);
    AddRow("备    注：", RzRichEdit_Commont);
}

bool TForm_RemoteChannel_Update::Apply() {
    TOrgEdit::ChannelFields f;
    f.Name = RzEdit_Name->text().toStdString();
    f.IdentifyCode = RzEdit_IdentifyCode->text().toStdString();
    f.ChannelIndex = RzSpinEdit_ChannelIndex->value();
    // The pair is exclusive, so the second button alone tells the state.
    f.Disabled = RzRadioButton2->isChecked();
    f.HasCradleHead = RzCheckBox1->isChecked();
    f.Comment = RzRichEdit_Commont->toPlainText().toStdString();
    return TOrgEdit(info_).UpdateChannel(item_, f);
}

}  // namespace Client
