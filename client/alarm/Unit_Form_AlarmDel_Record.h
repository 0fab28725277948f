#pragma once
// A recording linked to an alarm, played in one playback pane without its
// tag bar (the operator's playback right on the channel is checked there).
// GUI thread only.

#include "client/playback/Unit_VOD_Env.h"
#include "client/playback/Unit_VOD_PlayFile.h"
#include "client/widgets/Unit_Form_BaseDialog.h"

#include <memory>
#include <string>

namespace Client {

class TPublicInfo;
class TVODContext;

class TForm_AlarmDel_Record : public TForm_BaseDialog {
    Q_OBJECT
public:
    explicit TForm_AlarmDel_Record(TPublicInfo& info, QWidget* owner = nullptr);
    ~TForm_AlarmDel_Record() override;

    std::string HostID, ChannelID, FilePath;

    TVODContext& Pane() { return *pane_; }

public slots:
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TVODEnv ownEnv_;
    TVODEnv& env_;
    std::unique_ptr<TVODContext> pane_;
    TVODPlayFile file_;
    bool shown_ = false;
};

}  // namespace Client
