/*
 * Shows the properties of a playing pane as read-only rows. The constructor copies the ids and the
 * recording flag out of the play object, so the form does not need that object afterwards. Each
 * showing looks the ids up again in the client's lists and fills the labels from what it finds.
 */
#include "client/dialogs/Unit_Form_RealPlay_Attribute.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/Unit_Handler_RTVPlay.h"
#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QLabel>
#include <QTextEdit>

namespace Client {

TForm_RealPlay_Attribute::TForm_RealPlay_Attribute(TPublicInfo& info, const TRTVPlay& play, QWidget* owner)
    : TForm_AdminDialog(owner, 297, 454),
      info_(info),
      channelId_(play.ChannelID),
      hostId_(play.HostID),
      resolutionId_(play.Resolution),
      recording_(play.Recording) {
    setObjectName("TForm_RealPlay_Attribute");
    SetTitle(QString::fromUtf8("属性"));
    // The dash is what remains visible for a value that showEvent cannot look up.
    RzLabel_Channel = ValueLabel(Body(), "RzLabel_Channel", "-");
    RzLabel_Host = ValueLabel(Body(), "RzLabel_Host", "-");
    RzLabel_RemoteHostIndex = ValueLabel(Body(), "RzLabel_RemoteHostIndex", "-");
    RzLabel_Branch = ValueLabel(Body(), "RzLabel_Branch", "-");
    RzLabel_Record = ValueLabel(Body(), "RzLabel_Record", "-");
    RzLabel_Alarm = ValueLabel(Body(), "RzLabel_Alarm", "-");
    RzLabel_CodeModel = ValueLabel(Body(), "RzLabel_CodeModel", "-");
    RzRichEdit1 = ReadOnlyText(Body(), "RzRichEdit1");
    AddRow("播放通道：", RzLabel_Channel);
    AddRow("所在主机：", RzLabel_Host);
    AddRow("通道序号：", RzLabel_RemoteHostIndex);
    AddRow("所在分支：", RzLabel_Branch);
    AddRow("是否录像：", RzLabel_Record);
    AddRow("是否报警：", RzLabel_Alarm);
    AddRow("分 辨 率：", RzLabel_CodeModel);
    AddRow("详细信息：", RzRichEdit1);
}

void TForm_RealPlay_Attribute::showEvent(QShowEvent* event) {
    TForm_AdminDialog::showEvent(event);
    SetTitle(QString::fromUtf8("属性"));
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(channelId_);
    TRemoteHost* host = info_.RemoteHostList.FindByID(hostId_);
    // The branch is reached through the recorder, so an unknown recorder also means no branch.
    TBranch* branch = host ? info_.BranchList.FindByID(host->BranchID) : nullptr;
    // Both must be known: if either is missing, the channel, recorder, number and comment fields
    // keep what they showed before, at first the dash or an empty text.
    if (channel && host) {
        RzLabel_Channel->setText(Q(channel->ChannelName));
        RzLabel_Host->setText(Q(host->RemoteHostName));
        RzRichEdit1->setPlainText(Q(channel->Comment));
        RzLabel_RemoteHostIndex->setText(QString::number(channel->ChannelIndex));
    }
    // The root directory is shown both for a recorder without a known branch and for an unknown
    // recorder.
    RzLabel_Branch->setText(branch ? Q(branch->BranchName) : QString::fromUtf8("根目录"));
    // The state at the time the form was created; recording started or stopped later does not
    // change it.
    RzLabel_Record->setText(QString::fromUtf8(recording_ ? "是" : "否"));
    RzLabel_Alarm->setText(QString::fromUtf8("否"));
    // The lookup needs the recorder's ProductorID as well as the resolution id, so without a
    // recorder the resolution reads as unknown.
    TResolution* resolution = host ? info_.ResolutionList.Find(host->ProductorID, resolutionId_) : nullptr;
    RzLabel_CodeModel->setText(resolution ? Q(resolution->ResolutionName) : QString::fromUtf8("未知"));
}

}  // namespace Client
