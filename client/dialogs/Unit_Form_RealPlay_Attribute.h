#pragma once
// "属性" of a playing pane: its channel, recorder, branch, whether it
// records, and its resolution. Reads the client's lists only.
// GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

#include <string>

class QLabel;
class QTextEdit;

namespace Client {

class TPublicInfo;
class TRTVPlay;

class TForm_RealPlay_Attribute : public TForm_AdminDialog {
    Q_OBJECT
public:
    // Takes what it shows of play when created.
    TForm_RealPlay_Attribute(TPublicInfo& info, const TRTVPlay& play, QWidget* owner = nullptr);

    QLabel* RzLabel_Channel;
    QLabel* RzLabel_Host;
    QLabel* RzLabel_RemoteHostIndex;
    QLabel* RzLabel_Branch;
    QLabel* RzLabel_Record;
    QLabel* RzLabel_Alarm;
    QLabel* RzLabel_CodeModel;
    QTextEdit* RzRichEdit1;

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override { return true; }

private:
    TPublicInfo& info_;
    std::string channelId_, hostId_, resolutionId_;
    bool recording_;
};

}  // namespace Client
