#pragma once
// Dealing with one alarm: its kind, time, source and content, a remark and
// the handler's name; "误报" or "处理" stores the handling with the service
// (through the alarm-history list when opened from the history page, else
// through the alarm queue) and closes with OK; a failure keeps the dialog
// open. "执行" plays the alarm's channel. GUI thread only.

#include "client/model/Unit_Resource_Alarm.h"
#include "client/widgets/Unit_Form_BaseDialog.h"

#include <string>

class QLineEdit;
class QPushButton;
class QTextEdit;
class QToolButton;

namespace Client {

class TPublicInfo;

class TForm_AlarmDeal : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_AlarmDeal(TPublicInfo& info, QWidget* owner = nullptr);

    std::string AlarmInfoID;
    std::string KindText, TimeText, SourceText, ContentText;
    std::string HostID, ChannelID;
    bool FromHistory = false;

    QLineEdit* RzEdit_AlarmKind;
    QLineEdit* RzEdit_AlarmDate;
    QLineEdit* RzEdit_AlarmResource;
    QLineEdit* RzEdit_AlarmContext;
    QTextEdit* RzRichEdit_Commont;
    QLineEdit* RzEdit_DelName;
    QToolButton* RzBmpButton1;
    QPushButton* RzButton_Distort;
    QPushButton* RzButton_Deal;
    QPushButton* RzButton_Cancel;

public slots:
    void FormShow();
    void RzButton_DistortClick() { Store(TAlarmObject::FalseAlarm); }
    void RzButton_DealClick() { Store(TAlarmObject::Dealt); }
    void RzButton_CancelClick() { reject(); }
    void RzBmpButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Sends the handling with status; OK on success, "处理失败" otherwise.
    void Store(int status);

    TPublicInfo& info_;
    bool busy_ = false;
};

}  // namespace Client
