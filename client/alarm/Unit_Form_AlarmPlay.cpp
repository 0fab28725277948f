/*
 * The window plays one channel in an alarm pane and refreshes the pane's tag every second. HostID
 * and ChannelID must be set before the first showing, which starts the playing; destruction stops
 * it.
 */
#include "client/alarm/Unit_Form_AlarmPlay.h"

#include "client/alarm/Unit_Handler_Context_Alarm.h"

#include <QFrame>
#include <QPushButton>

namespace Client {

TForm_AlarmPlay::TForm_AlarmPlay(TPublicInfo& info, QWidget* owner)
    : TForm_BaseDialog(owner), pane_(std::make_unique<TRTVContext_Alarm>(info)) {
    setObjectName("TForm_AlarmPlay");
    RzBmpButton_OK->hide();
    RzBmpButton_Channel->hide();
    RzPanel_Play = new QFrame(RzPanel_Main);
    RzPanel_Play->setObjectName("RzPanel_Play");
    pane_->BuildPanels(RzPanel_Play, nullptr);
    Timer1.setInterval(1000);
    connect(&Timer1, &QTimer::timeout, this, &TForm_AlarmPlay::Timer1Timer);
    Timer1.start();
    resize(448, 362);
}

TForm_AlarmPlay::~TForm_AlarmPlay() {
    // The timer stops first, so that no tick reaches the pane while it is being stopped.
    Timer1.stop();
    pane_->StopPlay();
}

void TForm_AlarmPlay::showEvent(QShowEvent* event) {
    TForm_BaseDialog::showEvent(event);
    // Showing the window again must not start the channel a second time.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TForm_AlarmPlay::resizeEvent(QResizeEvent* event) {
    TForm_BaseDialog::resizeEvent(event);
    RzPanel_Play->setGeometry(3, 3, RzPanel_Main->width() - 6, RzPanel_Main->height() - 6);
    // The frame gets its new size before Arrange lays out the pane.
    pane_->Frame->setGeometry(RzPanel_Play->rect());
    pane_->Arrange(pane_->TagShown);
}

void TForm_AlarmPlay::FormShow() {
    SetTitle(QString::fromUtf8("报警播放"));
    pane_->PlayChannel(HostID, ChannelID, 0);
    // No report of the control reaches this pane: it counts as connected.
    if (pane_->Play->Playing) pane_->Play->Connected = true;
    pane_->UpdateTag();
}

void TForm_AlarmPlay::Timer1Timer() { pane_->UpdateTag(); }

}  // namespace Client
