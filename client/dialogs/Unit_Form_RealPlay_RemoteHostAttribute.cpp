/*
 * Shows the properties of one recorder as read-only rows. The form keeps only the recorder's id
 * and looks the recorder up at each showing, so changes in the client's lists appear the next time
 * it is shown. The branch is found through the recorder's BranchID.
 */
#include "client/dialogs/Unit_Form_RealPlay_RemoteHostAttribute.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QLabel>
#include <QTextEdit>

namespace Client {

TForm_RealPlay_RemoteHostAttribute::TForm_RealPlay_RemoteHostAttribute(TPublicInfo& info, std::string remoteHostId,
                                                                       QWidget* owner)
    : TForm_AdminDialog(owner, 329, 407), info_(info), hostId_(std::move(remoteHostId)) {
    setObjectName("TForm_RealPlay_RemoteHostAttribute");
    SetTitle(QString::fromUtf8("属性"));
    // Unlike the pane's property form, the values start empty, so an unknown recorder gives blank
    // rows.
    RzLabel_Branch = ValueLabel(Body(), "RzLabel_Branch", "");
    RzLabel_Host = ValueLabel(Body(), "RzLabel_Host", "");
    RzLabel_Code = ValueLabel(Body(), "RzLabel_Code", "");
    RzLabel_IP = ValueLabel(Body(), "RzLabel_IP", "");
    RzLabel_ChannelCount = ValueLabel(Body(), "RzLabel_ChannelCount", "");
    RzLabel_DiskCount = ValueLabel(Body(), "RzLabel_DiskCount", "");
    RzLabel_State = ValueLabel(Body(), "RzLabel_State", "");
    RzRichEdit1 = ReadOnlyText(Body(), "RzRichEdit1");
    AddRow("所在分支：", RzLabel_Branch);
    AddRow("主 机 名：", RzLabel_Host);
    AddRow("主机编码：", RzLabel_Code);
    AddRow("主机IP：", RzLabel_IP);
    AddRow("通道个数：", RzLabel_ChannelCount);
    AddRow("硬盘个数：", RzLabel_DiskCount);
    AddRow("主机状态：", RzLabel_State);
    AddRow("备注信息：", RzRichEdit1);
}

void TForm_RealPlay_RemoteHostAttribute::showEvent(QShowEvent* event) {
    TForm_AdminDialog::showEvent(event);
    SetTitle(QString::fromUtf8("属性"));
    TRemoteHost* host = info_.RemoteHostList.FindByID(hostId_);
    // With the recorder gone from the list, the labels keep their earlier contents: blank at the
    // first showing, otherwise the values of the last successful one.
    if (!host) return;
    TBranch* branch = info_.BranchList.FindByID(host->BranchID);
    // A recorder whose branch is not in the list gets a dash here, while its other fields are
    // still filled.
    RzLabel_Branch->setText(branch ? Q(branch->BranchName) : QString("-"));
    RzLabel_Host->setText(Q(host->RemoteHostName));
    RzLabel_Code->setText(Q(host->IdentifyCode));
    RzLabel_IP->setText(Q(host->RemoteIP));
    RzLabel_ChannelCount->setText(QString::number(host->ChannelCount));
    // No request of the client reports a recorder's disks.
    RzLabel_DiskCount->setText("0");
    // Any MaintainStatus other than 0 is shown as online.
    RzLabel_State->setText(QString::fromUtf8(host->MaintainStatus != 0 ? "在线" : "不在线"));
    // Set as plain text, so markup characters in a comment appear literally.
    RzRichEdit1->setPlainText(Q(host->Comment));
}

}  // namespace Client
