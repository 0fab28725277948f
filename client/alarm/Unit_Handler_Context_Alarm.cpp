/*
 * Builds the widgets of a single video pane, starts and stops its play, and keeps the tag bar in
 * step with the play object. BuildPanels comes first, since the panels, labels and buttons exist
 * only after it. PlayChannel and StopPlay change the play and the background but not the tag bar;
 * UpdateTag then reads the play's state back into pictures and texts, and Click does this itself
 * after a button's action. A size change needs Arrange, which places the children from the frame's
 * current size.
 */
#include "client/alarm/Unit_Handler_Context_Alarm.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikWithUIPictures.h"
#include "client/widgets/Unit_Handler_VideoWindow.h"

#include <QLabel>
#include <QToolButton>
#include <QWidget>

namespace Client {

namespace {

QWidget* Panel(QWidget* parent, const char* name, const char* style) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAttribute(Qt::WA_StyledBackground);
    // The #name selector keeps the background and border on this panel; a bare rule would cascade
    // to the child widgets.
    panel->setStyleSheet(QString("QWidget#%1{%2}").arg(name, style));
    return panel;
}

QLabel* TagLabel(QWidget* parent, const char* name, const char* colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QString("color:%1; font-family:'宋体'; font-size:9pt;").arg(colour));
    return label;
}

}  // namespace

TRTVContext_Alarm::TRTVContext_Alarm(TPublicInfo& info) : Play(std::make_unique<TRTVPlay>(info)), info_(info) {}

TRTVContext_Alarm::~TRTVContext_Alarm() = default;

void TRTVContext_Alarm::BuildPanels(QWidget* parentPanel, QMenu*) {
    Frame = Panel(parentPanel, "Frame", "background-color:rgb(32,32,32); border:3px solid rgb(79,83,92);");
    // The frame starts 200 pixels left of its parent's edge, so it stays out of sight until the
    // owner places it.
    Frame->setGeometry(-200, 0, 200, 150);
    VideoPanel = Panel(Frame, "VideoPanel", "background-color:rgb(32,32,32); color:rgb(72,191,223);");
    VideoPanel->resize(200, 150);
    Background = new QLabel(VideoPanel);
    Background->setObjectName("Background");
    Background->setScaledContents(true);
    Background->setPixmap(Lib::DrawGradientPicture(8, 64, QColor(48, 52, 58), QColor(24, 26, 30)));
    TVideoWindow::Prepare(VideoPanel, QColor(32, 32, 32));
    TagBar = Panel(Frame, "TagBar", "background-color:rgb(45,49,52); color:rgb(72,191,223);");
    TagImage = new QLabel(TagBar);
    TagImage->setObjectName("TagImage");
    TagImage->setScaledContents(true);
    TagImage->setPixmap(Lib::DrawGradientPicture(8, kTagHeight, QColor(60, 64, 68), QColor(40, 44, 47)));
    NameLabel = TagLabel(TagBar, "NameLabel", "rgb(234,157,1)");
    RateLabel = TagLabel(TagBar, "RateLabel", "rgb(255,0,0)");
    struct Def {
        const char* name;
        const char* hint;
        const char* glyph;
    } defs[ButtonCount] = {{"PictureButton", "抓图", "抓"},
                           {"RecordButton", "录像到本地", "录"},
                           {"SoundButton", "声音", "声"},
                           {"FullScreenButton", "全屏", "全"},
                           {"CloseButton", "关闭", "关"}};
    for (int b = 0; b < ButtonCount; ++b) {
        auto* button = new QToolButton(TagBar);
        button->setObjectName(defs[b].name);
        button->setToolTip(QString::fromUtf8(defs[b].hint));
        button->setText(QString::fromUtf8(defs[b].glyph));
        button->setAutoRaise(true);
        // With this as context object the connection ends with the pane, even when the buttons,
        // which belong to the widget tree, live longer.
        connect(button, &QToolButton::clicked, this, [this, b] { Click(Button(b)); });
        Buttons[b] = button;
        SetImage(Button(b), kIdleImages[b]);
    }
    // Nothing reaches the pane's full screen or close.
    Buttons[FullScreen]->hide();
    Buttons[Close]->hide();
    Arrange(TagShown);
}

void TRTVContext_Alarm::SetImage(Button button, int image) {
    Buttons[button]->setProperty("ImageIndex", image);
    // The playing and active pictures are the lit ones.
    Buttons[button]->setStyleSheet(image == kIdleImages[button] ? "color:rgb(150,150,150);" : "color:rgb(72,191,223);");
}

int TRTVContext_Alarm::ImageOf(Button button) const { return Buttons[button]->property("ImageIndex").toInt(); }

// A refused channel leaves the current play untouched. With no current user, the right is checked
// for an empty code. Before BuildPanels the play gets window handle 0.
void TRTVContext_Alarm::PlayChannel(const std::string& hostId, const std::string& channelId, int streamType) {
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    if (!info_.CompetenceList.CanPlay(code, 2, channelId)) {
        Lib::ShowMsnMessage("此通道无播放权限", 2);
        return;
    }
    Play->Play(hostId, channelId, VideoPanel ? (long long)VideoPanel->winId() : 0, streamType);
    // Shifting the background left by its own width uncovers the video: a panel 194 wide puts it
    // at x = -194.
    if (Background && VideoPanel)
        Background->setGeometry(-VideoPanel->width(), 0, VideoPanel->width(), VideoPanel->height());
}

void TRTVContext_Alarm::StopPlay() {
    Play->Stop();
    TVideoWindow::Clear(VideoPanel);
    if (Background && VideoPanel) Background->setGeometry(VideoPanel->rect());
}

// Before BuildPanels only the flag is stored; BuildPanels applies it at its end. A hidden tag bar
// gets height 0, which gives its 18 pixels to the video.
void TRTVContext_Alarm::Arrange(bool showTag) {
    TagShown = showTag;
    if (!Frame) return;
    const int b = kBorder, fw = Frame->width(), fh = Frame->height();
    const int t = TagShown ? kTagHeight : 0;
    TagBar->setGeometry(b, b, fw - 2 * b, t);
    TagImage->setGeometry(TagBar->rect());
    if (TagShown) {
        NameLabel->move(NameLabel->x(), (t - NameLabel->height()) / 2 + 1);
        // In a frame 200 wide the bar is 194 wide, so the three buttons start at x = 122, 140 and
        // 158, all at y = 2.
        for (int k = Snapshot; k <= Sound; ++k)
            Buttons[k]->setGeometry(TagBar->width() - (4 - k) * kButtonWidth, (t - kButtonHeight) / 2, kButtonWidth,
                                    kButtonHeight);
    }
    if (info_.IniFile.RealPlay_Is4X3Y == 0) {
        VideoPanel->setGeometry(b, t + b, fw - 2 * b, fh - t - 2 * b);
    } else {
        const int W = fw - 2 * b, H = fh - t - 2 * b;
        // Fits the largest 4:3 picture, comparing by cross-multiplication to avoid fractions. A
        // 200 x 150 frame with its tag gives W = 194 and H = 126; 582 is not below 504, so the
        // height limits and the video is 168 x 126 at x = 16, y = 21.
        if (3 * W < 4 * H) {
            int vh = W * 3 / 4;
            VideoPanel->setGeometry(b, t + (fh - t - vh) / 2, W, vh);
        } else {
            int vw = H * 4 / 3;
            VideoPanel->setGeometry((fw - vw) / 2, t + b, vw, H);
        }
    }
    // During play the background must stay shifted aside, or a resize would cover the video.
    if (!Play->Playing) Background->setGeometry(VideoPanel->rect());
}

void TRTVContext_Alarm::UpdateTag() {
    if (!Frame) return;
    Arrange(TagShown);
    if (Play->Playing) {
        for (int k = 0; k < ButtonCount; ++k) SetImage(Button(k), kPlayingImages[k]);
        VideoPanel->setToolTip(QString::fromUtf8("正在连接视频。。。"));
        if (TRemoteChannel* channel = info_.RemoteChannelList.FindByID(Play->ChannelID)) {
            NameLabel->setText(QString::fromStdString(channel->ChannelName));
            NameLabel->adjustSize();
            NameLabel->move(30, NameLabel->y());
        }
        // An empty or zero rate leaves the last shown rate in place.
        if (!Play->RateBit.empty() && Play->RateBit != "0kbps") {
            RateLabel->setText(QString::fromStdString(Play->RateBit));
            RateLabel->adjustSize();
            RateLabel->move(NameLabel->x() + NameLabel->width() + 10, (TagBar->height() - RateLabel->height()) / 2 + 1);
        }
    } else {
        for (int k = 0; k < ButtonCount; ++k) SetImage(Button(k), kIdleImages[k]);
        VideoPanel->setToolTip(QString());
        NameLabel->clear();
        RateLabel->clear();
        VideoPanel->update();
    }
    // These must follow the loops above, which have just set the plain picture on every button.
    if (Play->Recording) SetImage(Record, kRecordingImage);
    if (Play->SoundOn) SetImage(Sound, kSoundOnImage);
}

void TRTVContext_Alarm::Click(Button button) {
    switch (button) {
        case Snapshot:
            Play->Picture();
            break;
        case Record:
            Play->Recording ? Play->StopRecord() : Play->Record("");
            break;
        case Sound:
            Play->SoundOn ? Play->CloseSound() : Play->OpenSound();
            break;
        case Close:
            CloseClick();
            break;
        default:
            break;
    }
    UpdateTag();
}

void TRTVContext_Alarm::CloseClick() { StopPlay(); }

}  // namespace Client
