/*
 * Stores a name for one numbered preset of a channel. The caller fills ChannelID, PresetNumber and
 * InitialName before showing the form, because each showing copies InitialName into the edit box.
 * Apply then reads the box back, sends the preset through PresetList and sets SavedName only once
 * the update has returned 1.
 */
#include "client/dialogs/Unit_Form_Preset_Add.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QLineEdit>

namespace Client {

TForm_Preset_Add::TForm_Preset_Add(TPublicInfo& info, QWidget* owner)
    : TForm_AdminDialog(owner, 314, 129), info_(info) {
    setObjectName("TForm_Preset_Add");
    SetTitle(QString::fromUtf8("预置点"));
    RzEdit_Name = new QLineEdit(Body());
    RzEdit_Name->setObjectName("RzEdit_Name");
    RzEdit_Name->setMaxLength(kMaxNameLength);
    AddRow("保存名称：", RzEdit_Name);
}

void TForm_Preset_Add::showEvent(QShowEvent* event) {
    TForm_AdminDialog::showEvent(event);
    // Text longer than kMaxNameLength is cut to that length by the edit box.
    RzEdit_Name->setText(Q(InitialName));
    RzEdit_Name->setFocus();
}

bool TForm_Preset_Add::Apply() {
    std::string name = S(RzEdit_Name->text());
    if (name.empty()) {
        ShowError("预置点名不能为空");
        return false;
    }
    // Logged before the request, so a failed save leaves an entry too.
    LogOperation(info_, "保存预置点 （预置点位）" + std::to_string(PresetNumber) + "（预置点名）" + name);
    TPreset preset;
    preset.ChannelID = ChannelID;
    preset.PresetID = PresetNumber;
    preset.PresetName = name;
    if (info_.PresetList.Update(preset) != 1) {
        ShowError("保存失败");
        return false;
    }
    SavedName = name;
    return true;
}

}  // namespace Client
