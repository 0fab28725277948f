#pragma once
// The alarm's channel live in one alarm pane, from showing to closing.
// GUI thread only.

#include "client/widgets/Unit_Form_BaseDialog.h"

#include <QTimer>

#include <memory>
#include <string>

class QFrame;

namespace Client {

class TPublicInfo;
class TRTVContext_Alarm;

class TForm_AlarmPlay : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_AlarmPlay(TPublicInfo& info, QWidget* owner = nullptr);
    ~TForm_AlarmPlay() override;

    std::string HostID;
    std::string ChannelID;

    TRTVContext_Alarm& Pane() { return *pane_; }
    QFrame* RzPanel_Play;
    QTimer Timer1;

public slots:
    void FormShow();
    void Timer1Timer();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<TRTVContext_Alarm> pane_;
    bool shown_ = false;
};

}  // namespace Client
