#pragma once
// "手动报警": an alarm kind of the pane's recorder (the manual kinds of its
// device kind) and the alarm text; the caller raises the alarm.
// GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

#include <string>

class QComboBox;
class QTextEdit;

namespace Client {

class TPublicInfo;

class TForm_AlarmKind : public TForm_AdminDialog {
    Q_OBJECT
public:
    // The longest alarm text, in GB2312 bytes.
    static constexpr size_t kMaxTextBytes = 100;

    TForm_AlarmKind(TPublicInfo& info, QWidget* owner = nullptr);

    // Input: the recorder's ProductorID.
    std::string DeviceID;
    // After OK.
    std::string AlarmKindID;
    std::string AlarmText;

    QComboBox* RzComboBox_AlarmKind;
    QTextEdit* RzRichEdit_Commont;

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override;

private:
    TPublicInfo& info_;
};

}  // namespace Client
