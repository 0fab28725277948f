#pragma once
// "录像到点播": the key word and the minutes of a recording of a pane on
// the recording server; the caller starts it. GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

#include <string>

class QComboBox;
class QLineEdit;

namespace Client {

class TForm_RecordToVOD : public TForm_AdminDialog {
    Q_OBJECT
public:
    explicit TForm_RecordToVOD(QWidget* owner = nullptr);

    // After OK.
    std::string KeyStr;
    int Minutes = 0;

    QLineEdit* RzEdit_KeyStr;
    QComboBox* RzComboBox_RecordTime;

protected:
    bool Apply() override;
};

}  // namespace Client
