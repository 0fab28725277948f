/*
 * Renames one scene, identified by the id given to the constructor. Showing the form puts the
 * current name in the read-only box, and Apply sends a copy of the scene with the new name to
 * SceneList. The scene is looked up separately in both places, so no pointer into the list is held
 * while the form is open.
 */
#include "client/dialogs/Unit_Form_Scene_Update.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QLineEdit>

namespace Client {

TForm_Scene_Update::TForm_Scene_Update(TPublicInfo& info, std::string sceneId, QWidget* owner)
    : TForm_AdminDialog(owner, 330, 150), info_(info), sceneId_(std::move(sceneId)) {
    setObjectName("TForm_Scene_Update");
    SetTitle(QString::fromUtf8("重命名场景"));
    RzEdit1 = new QLineEdit(Body());
    RzEdit1->setObjectName("RzEdit1");
    RzEdit1->setReadOnly(true);
    RzEdit_Name = new QLineEdit(Body());
    RzEdit_Name->setObjectName("RzEdit_Name");
    RzEdit_Name->setMaxLength(kMaxNameLength);
    AddRow("原场景名：", RzEdit1);
    AddRow("新场景名：", RzEdit_Name);
}

void TForm_Scene_Update::showEvent(QShowEvent* event) {
    TForm_AdminDialog::showEvent(event);
    SetTitle(QString::fromUtf8("重命名场景"));
    TScene* scene = info_.SceneList.FindByID(sceneId_);
    // Blank when the scene is not in the list; Apply then refuses the rename.
    RzEdit1->setText(scene ? Q(scene->SceneName) : QString());
}

bool TForm_Scene_Update::Apply() {
    std::string name = S(RzEdit_Name->text());
    if (name.empty()) {
        ShowError("场景名不能为空");
        return false;
    }
    // A copy: the request lets a reload of the list run meanwhile.
    TScene* scene = info_.SceneList.FindByID(sceneId_);
    // The scene can have left the list since the form was shown; this is reported with the same
    // message as a failed request.
    if (!scene) {
        ShowError("修改失败");
        return false;
    }
    TScene renamed = *scene;
    renamed.SceneName = name;
    if (info_.SceneList.Update(renamed) != 1) {
        ShowError("修改失败");
        return false;
    }
    return true;
}

}  // namespace Client
