/*
 * Lets the user pick a sampling rate for a talk; Apply parses the chosen item's text, so the
 * entries must stay plain numbers.
 */
#include "client/dialogs/Unit_Form_Talk.h"

#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QComboBox>

namespace Client {

TForm_Talk::TForm_Talk(QWidget* owner) : TForm_AdminDialog(owner, 300, 130) {
    setObjectName("TForm_Talk");
    SetTitle(QString::fromUtf8("对讲"));
    RzComboBox1 = DropDown(Body(), "RzComboBox1", {"32000", "8000"});
    AddRow("对讲采样率：", RzComboBox1);
}

bool TForm_Talk::Apply() {
    SamplingRate = RzComboBox1->currentText().toInt();
    return true;
}

}  // namespace Client
