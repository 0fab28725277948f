/*
 * The dialog shows one alarm and stores how it was handled. The caller fills the public text and
 * ID fields before running it, because showEvent calls FormShow, which copies those fields into
 * the read-only boxes. Both handling buttons go through Store with different statuses. Store sends
 * the handler name and remark to the list chosen by FromHistory, and closes the dialog only when
 * that list answers 1. The play button opens a nested modal window from HostID and ChannelID and
 * leaves the alarm's handling untouched.
 */
#include "client/alarm/Unit_Form_AlarmDel.h"

#include "client/alarm/Unit_Form_AlarmPlay.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Handler_AdminPrompts.h"
#include "zorvik/base/ErrorText.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace Client {

namespace {

// The label sits 3 pixels below y so that its text lines up with a 21-pixel edit box placed at the
// same y: a row at 12 puts the label at 15.
QLabel* Caption(QWidget* parent, const char* text, int y) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(14, y + 3, 80, 16);
    return label;
}

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name, int y) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(94, y, 184, 21);
    edit->setReadOnly(true);
    edit->setStyleSheet("background-color:rgb(255,255,225);");
    return edit;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text, int x, int y) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(name);
    button->setGeometry(x, y, 75, 25);
    return button;
}

}  // namespace

TForm_AlarmDeal::TForm_AlarmDeal(TPublicInfo& info, QWidget* owner) : TForm_BaseDialog(owner), info_(info) {
    setObjectName("TForm_AlarmDeal");
    RzBmpButton_OK->hide();
    RzBmpButton_Channel->hide();
    QWidget* body = RzPanel_Main;
    Caption(body, "报警类型：", 12);
    RzEdit_AlarmKind = ReadOnlyEdit(body, "RzEdit_AlarmKind", 12);
    Caption(body, "报警时间：", 40);
    RzEdit_AlarmDate = ReadOnlyEdit(body, "RzEdit_AlarmDate", 40);
    Caption(body, "报 警 源：", 68);
    RzEdit_AlarmResource = ReadOnlyEdit(body, "RzEdit_AlarmResource", 68);
    Caption(body, "报警内容：", 96);
    RzEdit_AlarmContext = ReadOnlyEdit(body, "RzEdit_AlarmContext", 96);
    Caption(body, "备    注：", 124);
    RzRichEdit_Commont = new QTextEdit(body);
    RzRichEdit_Commont->setObjectName("RzRichEdit_Commont");
    // Store reads the remark with toPlainText, so pasted formatting would be lost on storing;
    // refusing it here keeps what is seen equal to what is sent.
    RzRichEdit_Commont->setAcceptRichText(false);
    RzRichEdit_Commont->setGeometry(94, 124, 184, 90);
    Caption(body, "报警处理人：", 222);
    RzEdit_DelName = new QLineEdit(body);
    RzEdit_DelName->setObjectName("RzEdit_DelName");
    RzEdit_DelName->setGeometry(94, 222, 184, 21);
    auto* line = new QFrame(body);
    line->setFrameShape(QFrame::HLine);
    line->setGeometry(10, 254, 272, 2);
    Caption(body, "执    行：", 264);
    RzBmpButton1 = new QToolButton(body);
    RzBmpButton1->setObjectName("RzBmpButton1");
    RzBmpButton1->setText(QString::fromUtf8("▶"));
    RzBmpButton1->setToolTip(QString::fromUtf8("播放"));
    RzBmpButton1->setGeometry(94, 264, 24, 22);
    RzButton_Distort = Button(body, "RzButton_Distort", "误报", 36, 300);
    RzButton_Deal = Button(body, "RzButton_Deal", "处理", 114, 300);
    RzButton_Cancel = Button(body, "RzButton_Cancel", "取消", 192, 300);
    connect(RzButton_Distort, &QPushButton::clicked, this, &TForm_AlarmDeal::RzButton_DistortClick);
    connect(RzButton_Deal, &QPushButton::clicked, this, &TForm_AlarmDeal::RzButton_DealClick);
    connect(RzButton_Cancel, &QPushButton::clicked, this, &TForm_AlarmDeal::RzButton_CancelClick);
    connect(RzBmpButton1, &QToolButton::clicked, this, &TForm_AlarmDeal::RzBmpButton1Click);
    resize(292, 361 + kTitleHeight);
}

void TForm_AlarmDeal::showEvent(QShowEvent* event) {
    TForm_BaseDialog::showEvent(event);
    FormShow();
}

// Runs at every showing and overwrites the four read-only boxes. The remark and the handler's name
// are not touched, so text typed there outlives a hide and a new showing.
void TForm_AlarmDeal::FormShow() {
    SetTitle(QString::fromUtf8("报警处理"));
    RzEdit_AlarmKind->setText(QString::fromStdString(KindText));
    RzEdit_AlarmDate->setText(QString::fromStdString(TimeText));
    RzEdit_AlarmResource->setText(QString::fromStdString(SourceText));
    RzEdit_AlarmContext->setText(QString::fromStdString(ContentText));
}

void TForm_AlarmDeal::Store(int status) {
    // The request lets window events run: a second click waits its turn.
    if (busy_) return;
    busy_ = true;
    int result = 0;
    try {
        // The queue and the log are both TAlarmList, so the flag only decides which one takes the
        // update.
        TAlarmList& list = FromHistory ? info_.AlarmLog : info_.AlarmQueue;
        result = list.UpdateAlarmInfo(AlarmInfoID, RzEdit_DelName->text().toStdString(),
                                      RzRichEdit_Commont->toPlainText().toStdString(), status);
    } catch (...) {
        // An exception is reported with the alarm's ID and then becomes result 0, so the operator
        // gets the same message as for a refusal and busy_ is still cleared below.
        Zorvik::ReportFailure("TAlarmList::UpdateAlarmInfo " + AlarmInfoID, Zorvik::CurrentExceptionText());
        result = 0;
    }
    busy_ = false;
    if (result == 1)
        accept();
    else
        TAdminPrompts::Current().Message("处理失败", TAdminPrompts::kError);
}

void TForm_AlarmDeal::RzBmpButton1Click() {
    TForm_AlarmPlay play(info_, this);
    // Both IDs must be set before exec, since the play window reads them in its first showing.
    // exec returns when that window closes, and its destructor then stops the playing.
    play.HostID = HostID;
    play.ChannelID = ChannelID;
    play.exec();
}

}  // namespace Client
