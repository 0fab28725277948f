#include "client/alarm/Unit_Form_AlarmDel_Record.h"

#include "client/playback/Unit_VOD_Context.h"
#include "client/playback/Unit_VOD_RePlayModule.h"

#include <QFrame>
#include <QPushButton>

namespace Client {

namespace {

// The playback module's environment when it runs, else one of our own.
TVODEnv& EnvFor(TPublicInfo& info, TVODEnv& own) {
    if (TRePlayModule* module = TRePlayModule::Installed()) return module->Env;
    own = TVODEnv::FromInfo(info, nullptr);
    return own;
}

}  // namespace

TForm_AlarmDel_Record::TForm_AlarmDel_Record(TPublicInfo& info, QWidget* owner)
    : TForm_BaseDialog(owner), env_(EnvFor(info, ownEnv_)), pane_(std::make_unique<TVODContext>(env_, nullptr)) {
    setObjectName("TForm_AlarmDel_Record");
    RzBmpButton_OK->hide();
    RzBmpButton_Channel->hide();
    pane_->BuildPanels(RzPanel_Main, nullptr, 0);
    pane_->Arrange(false);
    resize(560, 460);
}

TForm_AlarmDel_Record::~TForm_AlarmDel_Record() { pane_->StopPlay(); }

void TForm_AlarmDel_Record::showEvent(QShowEvent* event) {
    TForm_BaseDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TForm_AlarmDel_Record::resizeEvent(QResizeEvent* event) {
    TForm_BaseDialog::resizeEvent(event);
    pane_->Outer()->setGeometry(RzPanel_Main->rect());
    pane_->Arrange(false);
}

void TForm_AlarmDel_Record::FormShow() {
    SetTitle(QString::fromUtf8("录像"));
    file_ = TVODPlayFile();
    file_.FileName = FilePath;
    file_.HostID = HostID;
    file_.ChannelID = ChannelID;
    // A missing right has been told already; a recording the device cannot
    // play would otherwise leave a black window.
    if (!pane_->PlayFile(file_) && env_.Can(TVODEnv::RightPlayback, ChannelID)) env_.Show("录像无法播放", 2);
    pane_->UpdateTag();
}

}  // namespace Client
