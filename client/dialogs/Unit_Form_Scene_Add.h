#pragma once
// "保存场景": stores the live layout as a scene of the operator: its pane
// count and what each pane shows (a channel, or the preview group it
// cycles). GUI thread only.

#include "client/dialogs/Unit_Handler_PaneView.h"
#include "client/widgets/Unit_Form_AdminDialog.h"

#include <string>

class QLineEdit;

namespace Client {

class TPublicInfo;
class TSceneItemList;

class TForm_Scene_Add : public TForm_AdminDialog {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 50;

    TForm_Scene_Add(TPublicInfo& info, TPaneLayoutView panes, QWidget* owner = nullptr);

    // The stored scene's id after OK.
    const std::string& SceneID() const { return sceneId_; }

    QLineEdit* RzEdit_Name;

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override;

private:
    void BuildItems(TSceneItemList& items) const;

    TPublicInfo& info_;
    TPaneLayoutView panes_;
    // Set once the scene is stored, so that a retry after a failed item
    // save renames it instead of storing a second scene.
    std::string sceneId_;
};

}  // namespace Client
