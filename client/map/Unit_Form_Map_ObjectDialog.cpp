/*
 * The kind given to the constructor sets the title and, through ForBranch, whether branches or
 * channels are offered. The caller sets MapInfo or MapItem after construction and before the
 * dialog is shown, because Fill reads them once to find the owning branch and the current choice.
 * Apply then either writes the chosen ID into MapItem or leaves the chosen object in Branch or
 * Channel.
 */
#include "client/map/Unit_Form_Map_ObjectDialog.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/map/Unit_Handler_MapImageList.h"

#include <QComboBox>
#include <QLineEdit>

namespace Client {

TForm_Map_ObjectDialog::TForm_Map_ObjectDialog(TPublicInfo& info, TMapImageList& images, Kind kind, QWidget* owner)
    : TForm_AdminDialog(owner, 403, 141 + kTitleHeight + 44), info_(info), images_(images), kind_(kind) {
    // Both tables are indexed by Kind, so their order must follow the enum: NewBranch is 0 and
    // RelateChannel is 3.
    static const char* kObjects[4] = {"TForm_Map_AddBranchEx", "TForm_Map_AddChannelEx", "TForm_Map_AddBranch",
                                      "TForm_Map_AddChannel"};
    static const char* kTitles[4] = {"分支节点", "通道节点", "属性", "属性"};
    setObjectName(kObjects[kind]);
    SetTitle(QString::fromUtf8(kTitles[kind]));
    Notify = [](const std::string& text, int type) { Lib::ShowMsnMessage(text, type); };
    RzEdit_Branch = new QLineEdit(this);
    RzEdit_Branch->setObjectName("RzEdit_Branch");
    RzEdit_Branch->setReadOnly(true);
    RzEdit_Branch->setStyleSheet("background-color:#FFFFE1;");
    AddRow("所属分支：", RzEdit_Branch);
    RzComboBox_Branch = new QComboBox(this);
    RzComboBox_Branch->setObjectName("RzComboBox_Branch");
    AddRow(ForBranch() ? "关联分支：" : "关联通道：", RzComboBox_Branch);
}

void TForm_Map_ObjectDialog::showEvent(QShowEvent* event) {
    TForm_AdminDialog::showEvent(event);
    Fill();
}

void TForm_Map_ObjectDialog::Fill() {
    // A second call would add every entry again and discard the operator's choice.
    if (filled_) return;
    filled_ = true;
    TMapInfo* map = MapInfo;
    // A given MapInfo takes precedence; otherwise the map is found through the icon's item.
    if (!map && MapItem) map = info_.MapInfoList.FindByID(MapItem->MapID);
    std::string owner = map ? map->BranchID : std::string();
    if (TBranch* branch = owner.empty() ? nullptr : info_.BranchList.FindByID(owner))
        RzEdit_Branch->setText(QString::fromStdString(branch->BranchName));
    if (ForBranch()) {
        info_.BranchList.ForEach([&](TBranch& branch) {
            if (branch.BranchID == owner) return;
            RzComboBox_Branch->addItem(QString::fromStdString(branch.BranchName),
                                       QString::fromStdString(branch.BranchID));
        });
    } else {
        info_.RemoteHostList.ForEach([&](TRemoteHost& host) {
            // Channel indexes start at 1: a host with ChannelCount 4 is asked for 1 to 4, and an
            // index without a channel is skipped.
            for (int index = 1; index <= host.ChannelCount; ++index) {
                TRemoteChannel* channel = info_.RemoteChannelList.FindByHostIndex(host.RemoteHostID, index);
                if (!channel || channel->IsLocked != 0) continue;
                RzComboBox_Branch->addItem(
                    QString::fromStdString(channel->ChannelName + "(" + host.RemoteHostName + ")"),
                    QString::fromStdString(channel->ChannelID));
            }
        });
    }
    RzComboBox_Branch->setCurrentIndex(-1);
    // findData returns -1 for an object that is not listed, such as a channel locked since, so the
    // box then shows no choice.
    if (MapItem)
        RzComboBox_Branch->setCurrentIndex(RzComboBox_Branch->findData(QString::fromStdString(MapItem->ObjectID)));
}

bool TForm_Map_ObjectDialog::Apply() {
    // Covers a call before the first show, when the combo box would still be empty.
    Fill();
    bool branch = ForBranch();
    if (RzComboBox_Branch->currentIndex() < 0) {
        Notify(branch ? "请关联一个分支" : "请关联一个通道", 2);
        return false;
    }
    std::string id = RzComboBox_Branch->currentData().toString().toStdString();
    if (images_.FindIcon(branch ? 0 : 1, id)) {
        Notify(branch ? "此分支已被关联，请关联另一个分支" : "此通道已被关联，请关联另一个通道", 2);
        return false;
    }
    // MapItem, not the kind, decides between changing an existing icon and returning an object for
    // a new one.
    if (MapItem) {
        MapItem->ObjectID = id;
        return true;
    }
    if (branch)
        Branch = info_.BranchList.FindByID(id);
    else
        Channel = info_.RemoteChannelList.FindByID(id);
    // An object gone from its list since Fill gives null here, and Apply fails without a message.
    return Branch || Channel;
}

}  // namespace Client
