#pragma once
// The video pane of the alarm windows: one channel live in a framed panel
// with a tag bar (channel name, bit rate, snapshot, record and sound
// buttons). It belongs to no pane list, so no report of the control reaches
// it: its play counts as connected as soon as it was sent.
//
// GUI thread only.

#include "client/core/Unit_Handler_RTVPlay.h"

#include <QObject>

#include <memory>
#include <string>

class QLabel;
class QMenu;
class QToolButton;
class QWidget;

namespace Client {

class TPublicInfo;

class TRTVContext_Alarm : public QObject {
    Q_OBJECT
public:
    static constexpr int kTagHeight = 18;
    static constexpr int kBorder = 3;
    static constexpr int kButtonWidth = 18;
    static constexpr int kButtonHeight = 14;
    // Image-list indexes of the tag buttons, idle and playing.
    enum Button { Snapshot, Record, Sound, FullScreen, Close, ButtonCount };
    static constexpr int kIdleImages[ButtonCount] = {0, 3, 6, 12, 15};
    static constexpr int kPlayingImages[ButtonCount] = {1, 4, 7, 13, 16};
    static constexpr int kRecordingImage = 5;
    static constexpr int kSoundOnImage = 8;

    explicit TRTVContext_Alarm(TPublicInfo& info);
    ~TRTVContext_Alarm() override;

    void BuildPanels(QWidget* parentPanel, QMenu* popupMenu);
    // Plays the channel (stream type 0 main, 1 sub) when the operator may
    // watch it live; the background leaves the video panel.
    void PlayChannel(const std::string& hostId, const std::string& channelId, int streamType);
    void StopPlay();
    void Arrange(bool showTag);
    void UpdateTag();
    // The image index a tag button shows.
    int ImageOf(Button button) const;
    void Click(Button button);
    // The pane's one overridable action: the close button stops it.
    virtual void CloseClick();

    std::unique_ptr<TRTVPlay> Play;
    QWidget* Frame = nullptr;
    QWidget* VideoPanel = nullptr;
    QLabel* Background = nullptr;
    QWidget* TagBar = nullptr;
    QLabel* TagImage = nullptr;
    QLabel* NameLabel = nullptr;
    QLabel* RateLabel = nullptr;
    QToolButton* Buttons[ButtonCount] = {};
    bool TagShown = true;

private:
    void SetImage(Button button, int image);

    TPublicInfo& info_;
};

}  // namespace Client
