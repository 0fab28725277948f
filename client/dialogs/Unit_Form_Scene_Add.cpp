/*
 * Saves the live layout as a scene in two steps: first the scene itself, then the list of what its
 * panes show. The layout is the snapshot passed to the constructor. sceneId_ links the steps,
 * since the items carry it and a later Apply uses it to find the scene already stored.
 */
#include "client/dialogs/Unit_Form_Scene_Add.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QLineEdit>

namespace Client {

namespace {
// These numbers are written into each item's ObjectKind and tell whether its ObjectID is a channel
// or a preview group.
enum ObjectKind { ChannelObject = 0, GroupObject = 1 };
}

TForm_Scene_Add::TForm_Scene_Add(TPublicInfo& info, TPaneLayoutView panes, QWidget* owner)
    : TForm_AdminDialog(owner, 330, 129), info_(info), panes_(std::move(panes)) {
    setObjectName("TForm_Scene_Add");
    SetTitle(QString::fromUtf8("保存场景"));
    RzEdit_Name = new QLineEdit(Body());
    RzEdit_Name->setObjectName("RzEdit_Name");
    RzEdit_Name->setMaxLength(kMaxNameLength);
    AddRow("场 景 名：", RzEdit_Name);
}

void TForm_Scene_Add::showEvent(QShowEvent* event) {
    TForm_AdminDialog::showEvent(event);
    SetTitle(QString::fromUtf8("保存场景"));
    // Suggests the next number by count: with 3 scenes in the list the name ends in 4.
    RzEdit_Name->setText(QString::fromUtf8("新建场景%1").arg(info_.SceneList.Count() + 1));
}

// Panes whose group or channel the client no longer knows could not be
// played back from the scene; they are left out.
void TForm_Scene_Add::BuildItems(TSceneItemList& items) const {
    for (size_t i = 0; i < panes_.Panes.size(); ++i) {
        const TPaneView& pane = panes_.Panes[i];
        auto item = std::make_unique<TSceneItem>();
        item->SceneID = sceneId_;
        // The pane's own index, not the position in items: if pane 1 of three is idle, the items
        // carry 0 and 2.
        item->WindowsIndex = int(i);
        // A cycling pane whose group is unknown is skipped, not saved with the channel it happens
        // to show, because the next branch excludes panes in a tour.
        if (pane.InTour && info_.PreviewGroupList.FindByID(pane.TourGroupID)) {
            item->ObjectID = pane.TourGroupID;
            item->ObjectKind = GroupObject;
        } else if (!pane.InTour && pane.Playing && info_.RemoteChannelList.FindByID(pane.ChannelID)) {
            item->ObjectID = pane.ChannelID;
            item->ObjectKind = ChannelObject;
        } else {
            continue;
        }
        items.Append(std::move(item));
    }
}

bool TForm_Scene_Add::Apply() {
    std::string name = S(RzEdit_Name->text());
    if (name.empty()) {
        ShowError("场景名不能为空");
        return false;
    }
    LogOperation(info_, "保存场景 （场景）" + name);
    // Finds a scene only after an earlier Apply stored one and while it is still listed; otherwise
    // a new scene is added.
    if (TScene* stored = info_.SceneList.FindByID(sceneId_)) {
        TScene renamed = *stored;
        renamed.SceneName = name;
        if (info_.SceneList.Update(renamed) != 1) {
            ShowError("新增场景失败");
            return false;
        }
    } else {
        auto scene = std::make_unique<TScene>();
        scene->SceneName = name;
        scene->WindowsMode = int(panes_.Panes.size());
        scene->Code = info_.OperatorCode();
        if (info_.SceneList.Add(scene.get()) != 1) {
            ShowError("新增场景失败");
            return false;
        }
        // Ownership is released only after a successful Add; on failure the unique_ptr still frees
        // the scene.
        sceneId_ = scene.release()->SceneID;
    }
    TSceneItemList items;
    // Must follow the step above, as each item copies sceneId_.
    BuildItems(items);
    if (info_.SceneItemList.UpdateItems(items, sceneId_) != 1) {
        ShowError("新增通道失败");
        return false;
    }
    return true;
}

}  // namespace Client
