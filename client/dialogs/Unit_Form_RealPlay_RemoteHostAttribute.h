#pragma once
// "属性" of a recorder: branch, name, code, address, channel and disk
// counts, online state and comment. Reads the client's lists only.
// GUI thread only.

#include "client/widgets/Unit_Form_AdminDialog.h"

#include <string>

class QLabel;
class QTextEdit;

namespace Client {

class TPublicInfo;

class TForm_RealPlay_RemoteHostAttribute : public TForm_AdminDialog {
    Q_OBJECT
public:
    TForm_RealPlay_RemoteHostAttribute(TPublicInfo& info, std::string remoteHostId, QWidget* owner = nullptr);

    QLabel* RzLabel_Branch;
    QLabel* RzLabel_Host;
    QLabel* RzLabel_Code;
    QLabel* RzLabel_IP;
    QLabel* RzLabel_ChannelCount;
    QLabel* RzLabel_DiskCount;
    QLabel* RzLabel_State;
    QTextEdit* RzRichEdit1;

protected:
    void showEvent(QShowEvent* event) override;
    bool Apply() override { return true; }

private:
    TPublicInfo& info_;
    std::string hostId_;
};

}  // namespace Client
