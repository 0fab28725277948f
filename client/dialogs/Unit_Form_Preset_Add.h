#pragma once
// "预置点": the name of a pan-tilt preset of a channel, stored with the
// service; the caller then has the device store the position.
// GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

#include <string>

class QLineEdit;

namespace Client {

class TPublicInfo;

class TForm_Preset_Add : public TForm_AdminDialog {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 50;

    TForm_Preset_Add(TPublicInfo& info, QWidget* owner = nullptr);

    // Inputs.
    std::string ChannelID;
    int PresetNumber = 0;
    std::string InitialName;
    // After OK.
    std::string SavedName;

    QLineEdit* RzEdit_Name;

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override;

private:
    TPublicInfo& info_;
};

}  // namespace Client
