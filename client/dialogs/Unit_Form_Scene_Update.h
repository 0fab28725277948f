#pragma once
// "重命名场景": a new name for a scene. GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

#include <string>

class QLineEdit;

namespace Client {

class TPublicInfo;

class TForm_Scene_Update : public TForm_AdminDialog {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 50;

    // On OK the scene list's scene sceneId carries the new name.
    TForm_Scene_Update(TPublicInfo& info, std::string sceneId, QWidget* owner = nullptr);

    QLineEdit* RzEdit1;
    QLineEdit* RzEdit_Name;

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override;

private:
    TPublicInfo& info_;
    std::string sceneId_;
};

}  // namespace Client
