/*
 * Offers the manual alarm kinds known for one recorder and takes the operator's choice and text.
 * The caller sets DeviceID before showing, since showEvent filters the kinds by it. Apply checks
 * the input and fills AlarmKindID and AlarmText for the caller to read.
 */
#include "client/dialogs/Unit_Form_AlarmKind.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/dialogs/Unit_Handler_DialogKit.h"
#include "platform/TextCodec.h"

#include <QComboBox>
#include <QTextEdit>

namespace Client {

namespace {
constexpr int kManualKind = 1;
}

TForm_AlarmKind::TForm_AlarmKind(TPublicInfo& info, QWidget* owner) : TForm_AdminDialog(owner, 385, 190), info_(info) {
    setObjectName("TForm_AlarmKind");
    SetTitle(QString::fromUtf8("手动报警"));
    RzComboBox_AlarmKind = new QComboBox(Body());
    RzComboBox_AlarmKind->setObjectName("RzComboBox_AlarmKind");
    RzRichEdit_Commont = new QTextEdit(Body());
    RzRichEdit_Commont->setObjectName("RzRichEdit_Commont");
    RzRichEdit_Commont->setAcceptRichText(false);
    AddRow("报警类型：", RzComboBox_AlarmKind);
    AddRow("报警内容：", RzRichEdit_Commont);
}

void TForm_AlarmKind::showEvent(QShowEvent* event) {
    TForm_AdminDialog::showEvent(event);
    SetTitle(QString::fromUtf8("手动报警"));
    RzComboBox_AlarmKind->clear();
    // An entry shows the kind's name and carries its ID as item data, which Apply reads back.
    info_.AlarmKindList.ForEach([this](TAlarmKind& kind) {
        if (kind.DeviceID == DeviceID && kind.AlarmKindType == kManualKind)
            RzComboBox_AlarmKind->addItem(Q(kind.AlarmKindName), Q(kind.AlarmKindID));
    });
    // Without a matching kind the index is -1, which Apply refuses as nothing chosen.
    RzComboBox_AlarmKind->setCurrentIndex(RzComboBox_AlarmKind->count() > 0 ? 0 : -1);
}

bool TForm_AlarmKind::Apply() {
    std::string text = S(RzRichEdit_Commont->toPlainText());
    if (Platform::GbLength(text) > kMaxTextBytes) {
        ShowError("报警内容太长，最多为100个字符");
        return false;
    }
    // A recorder kind without manual alarm kinds has nothing to raise.
    if (RzComboBox_AlarmKind->currentIndex() < 0) {
        ShowError("请选择报警类型");
        return false;
    }
    // Written after both checks, so refused input leaves the results as they were.
    AlarmKindID = S(RzComboBox_AlarmKind->currentData().toString());
    AlarmText = text;
    return true;
}

}  // namespace Client
