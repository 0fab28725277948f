/*
 * Asks for a key word and a recording length and hands both to the caller through KeyStr and
 * Minutes. Nothing is checked, so an empty key word is accepted.
 */
#include "client/dialogs/Unit_Form_RecordToVOD.h"

#include "client/dialogs/Unit_Handler_DialogKit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace Client {

TForm_RecordToVOD::TForm_RecordToVOD(QWidget* owner) : TForm_AdminDialog(owner, 307, 170) {
    setObjectName("TForm_RecordToVOD");
    SetTitle(QString::fromUtf8("录像到点播"));
    RzEdit_KeyStr = new QLineEdit(Body());
    RzEdit_KeyStr->setObjectName("RzEdit_KeyStr");
    AddRow("关 键 字：", RzEdit_KeyStr);
    auto* time = new QWidget(Body());
    auto* row = new QHBoxLayout(time);
    row->setContentsMargins(0, 0, 0, 0);
    // Apply parses the item text itself, so each entry must stay a bare number; the unit stands in
    // the label beside the box. The first entry, 10, is preselected.
    RzComboBox_RecordTime = DropDown(time, "RzComboBox_RecordTime", {"10", "20", "30", "40", "50", "60", "90", "120"});
    row->addWidget(RzComboBox_RecordTime, 1);
    row->addWidget(new QLabel(QString::fromUtf8("分钟"), time));
    AddRow("录像时间：", time);
}

bool TForm_RecordToVOD::Apply() {
    KeyStr = S(RzEdit_KeyStr->text());
    Minutes = RzComboBox_RecordTime->currentText().toInt();
    return true;
}

}  // namespace Client
