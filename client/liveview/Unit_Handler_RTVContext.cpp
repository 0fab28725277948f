/*
 * Builds a live pane's widgets, places them, paints the tag bar from the state of Play, and zooms
 * by making the video panel larger than the area that shows it. BuildPanels has to come before
 * playing or zooming; Arrange and UpdateTag merely return while there is no Frame. ZoomOn only
 * sets the mode, UpdateTag then shows the slider, releasing the slider calls ApplyZoomLevel, and
 * mouse moves call Pan. The pane list supplies the selection, the layout size and the check for
 * channels already playing.
 */
#include "client/liveview/Unit_Handler_RTVContext.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"

#include <QCursor>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace Client {

TRTVContext::TRTVContext(TPublicInfo& info, TRTVContextList& list) : TRTVPane(info), list_(list) {}

TRTVContext::~TRTVContext() = default;

void TRTVContext::BuildPanels(QWidget* parentPanel, QMenu* popupMenu) {
    BuildFrame(parentPanel, "Frame", popupMenu);
    // The selector names the frame itself, so its child widgets do not inherit the border.
    Frame->setStyleSheet(QString("QWidget#Frame{background-color:#202020; border:%1px solid %2;}")
                             .arg(kBorder)
                             .arg(TRTVContextList::kBorderIdle));
    VideoArea = new QWidget(Frame);
    VideoArea->setObjectName("VideoArea");
    VideoArea->setAutoFillBackground(true);
    VideoArea->setStyleSheet("background-color:#202020; color:#48BFDF;");
    BuildVideo(VideoArea);
    Caption = new QLabel(VideoPanel);
    Caption->setObjectName("Caption");
    Caption->setAlignment(Qt::AlignCenter);
    Caption->setStyleSheet("color:#48BFDF; background:transparent;");
    // The caption is laid over the whole video panel and would otherwise take the mouse events
    // meant for it.
    Caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    Caption->hide();
    ZoomBar = new QSlider(Qt::Vertical, Frame);
    ZoomBar->setObjectName("ZoomBar");
    // Ten steps: the last shows the picture at six times the frame size
    // (a larger native window is refused by the display).
    ZoomBar->setRange(0, 10);
    ZoomBar->setPageStep(5);
    ZoomBar->setFocusPolicy(Qt::NoFocus);
    ZoomBar->hide();
    // Reacts to the release, not to each change of value, so a drag resizes the panel once and the
    // setValue(0) in ZoomOff does not resize it at all.
    connect(ZoomBar, &QSlider::sliderReleased, this, [this] { ApplyZoomLevel(ZoomBar->value()); });
    Arrange(ShowTag);
}

void TRTVContext::Select() {
    // The list changes first, so a window that reacts to the message finds the new selection in
    // place.
    list_.SelectPane(WindowIndex);
    info_.Windows.Post(TWindowTargets::RealPlay, kPaneSelected, 0, 0);
}

void TRTVContext::Enlarge() { list_.FullScreenPane(); }

bool TRTVContext::PlaysElsewhere(const std::string& channelId) { return list_.FindByChannel(channelId); }

void TRTVContext::PlayDropped(const std::string& hostId, const std::string& channelId) {
    PlayChannel(hostId, channelId);
}

// Returns without a message when the channel is unknown or locked, the user may not play it, or
// another pane outside a tour already plays it. A pane in a tour skips that last test.
void TRTVContext::PlayChannel(const std::string& remoteHostId, const std::string& channelId) {
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(channelId);
    if (!channel || channel->IsLocked != 0) return;
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    if (!info_.CompetenceList.CanPlay(code, 2, channelId)) return;
    if (!Play->InTour && list_.FindByChannel(channelId)) return;
    // 1 only when automatic change is on and the layout has more panes than the setting: with a
    // setting of 4, layout 4 gives 0 and layout 9 gives 1.
    int codeType =
        info_.IniFile.RealPlay_IsAutoChangeCodeType && list_.LayoutMode > info_.IniFile.RealPlay_CodeType ? 1 : 0;
    long long window = VideoWindow();
    // A mark left on this window by an earlier play would pass for the new connection, so it is
    // dropped before the play starts.
    list_.ForgetEarlyConnect(window);
    Play->Play(remoteHostId, channelId, window, codeType);
    // FindByWindow does not find a pane until Playing is set, so a connection reported during the
    // call above is picked up here from the mark kept for the window.
    if (Play->Playing && list_.TakeEarlyConnect(window)) Play->Connected = true;
    if (Background) Background->hide();
}

void TRTVContext::StopPlay() {
    TRTVPane::StopPlay();
    // Leaves zoom mode so that the next channel starts at normal size.
    if (ZoomMode) ZoomOff();
}

void TRTVContext::Arrange(bool showTag) {
    ShowTag = showTag;
    if (!Frame) return;
    int tag = ShowTag ? kTagHeight : 0;
    TagBar->setGeometry(kBorder, kBorder, Frame->width() - 2 * kBorder, tag);
    NameLabel->move(10, 1);
    QToolButton* buttons[] = {PictureButton, RecordButton, SoundButton, FullScreenButton, CloseButton};
    // Aligned to the right, 18 pixels each: on a bar 200 wide the first button starts at 110 and
    // the last at 182.
    for (int k = 0; k < 5; ++k) buttons[k]->setGeometry(TagBar->width() - (5 - k) * 18, (tag - 14) / 2, 18, 14);
    // The height is held at 0 or more because ResetAlign squeezes frames to height 0 and Layout
    // may still arrange them.
    VideoArea->setGeometry(kBorder, kBorder + tag, Frame->width() - 2 * kBorder,
                           std::max(0, Frame->height() - tag - 2 * kBorder));
    // A zoomed panel keeps its size and offset here; fitting it to the area would undo the zoom
    // while the mode stays on.
    if (ZoomMode) {
        Frame->update();
        return;
    }
    VideoPanel->setGeometry(AspectRect(VideoArea->size(), AspectMode));
    Background->setGeometry(VideoPanel->rect());
    Frame->update();
}

// Paints in layers, where a later picture replaces an earlier one: first playing or idle, then not
// yet connected, then recording and sound, and last the tour, whose pictures win over all the
// others.
void TRTVContext::UpdateTag() {
    if (!Frame) return;
    if (Play->Playing) {
        SetPicture(PictureButton, Can(TCompetenceList::Snapshot) ? 1 : 0);
        SetPicture(RecordButton, Can(TCompetenceList::Record) ? 4 : 3);
        SetPicture(SoundButton, 7);
        SetPicture(FullScreenButton, 13);
        SetPicture(CloseButton, 16);
        if (!Play->Connected) {
            SetPicture(PictureButton, 0);
            SetPicture(RecordButton, 3);
            SetPicture(SoundButton, 6);
        }
        Caption->setText(QString::fromUtf8("正在连接视频。。。"));
        Caption->setGeometry(VideoPanel->rect());
        Caption->setVisible(!Play->Connected);
        if (TRemoteChannel* channel = info_.RemoteChannelList.FindByID(Play->ChannelID)) {
            NameLabel->setText(QString::fromStdString(channel->ChannelName));
            NameLabel->adjustSize();
            NameLabel->move(10, (TagBar->height() - NameLabel->height()) / 2 + 1);
        }
        if (list_.LayoutMode >= 8 || Play->RateBit.empty() || Play->RateBit == "0kbps")
            RateLabel->clear();
        else {
            RateLabel->setText(QString::fromStdString(Play->RateBit));
            RateLabel->adjustSize();
            // Placed from the name's right edge, so the name has to be set and sized first.
            RateLabel->move(NameLabel->x() + NameLabel->width() + 10, (TagBar->height() - RateLabel->height()) / 2 + 1);
        }
    } else {
        SetPicture(PictureButton, 0);
        SetPicture(RecordButton, 3);
        SetPicture(SoundButton, 6);
        SetPicture(FullScreenButton, 12);
        SetPicture(CloseButton, 15);
        Caption->clear();
        Caption->hide();
        NameLabel->clear();
        RateLabel->clear();
    }
    if (Play->Recording) SetPicture(RecordButton, 5);
    if (Play->SoundOn) SetPicture(SoundButton, 8);
    if (Play->InTour) {
        SetPicture(PictureButton, 0);
        SetPicture(RecordButton, 3);
        SetPicture(SoundButton, 6);
        SetPicture(FullScreenButton, 12);
        SetPicture(CloseButton, 15);
    }
    if (ZoomMode) {
        int h = Frame->height() - TagBar->height() - 30;
        // The terms cancel to a top of 20: with a frame 400 high and a bar of 20, h is 350 and y
        // is 400 - 20 - 350 - 10 = 20.
        ZoomBar->setGeometry(Frame->width() - 30, Frame->height() - TagBar->height() - h - 10, 20, h);
        ZoomBar->show();
    } else {
        ZoomBar->hide();
    }
}

void TRTVContext::ZoomOn() {
    if (ZoomMode) return;
    ZoomMode = true;
}

// Works in half frame sizes starting from two halves: on a frame 400 wide, position 0 gives 400,
// position 1 gives 600 and position 10 gives 2400. The closing Pan(0, 0) moves nothing by itself
// but brings the panel back within its limits after a change of size.
void TRTVContext::ApplyZoomLevel(int position) {
    int k = position + 2;
    VideoPanel->resize(Frame->width() / 2 * k, (Frame->height() - TagBar->height()) / 2 * k);
    Pan(0, 0);
}

void TRTVContext::Pan(int dx, int dy) {
    int w = VideoPanel->width(), h = VideoPanel->height();
    // Keeps both edges of the panel outside or on the frame's edges: a panel 600 wide in a frame
    // of 400 can stand at x from -200 to 0, so no gap opens at either side.
    int left = std::min(0, std::max(Frame->width() - w, VideoPanel->x() + dx));
    int top = std::min(0, std::max(Frame->height() - TagBar->height() - h, VideoPanel->y() + dy));
    VideoPanel->move(left, top);
    VideoPanel->lower();
}

void TRTVContext::ZoomOff() {
    if (!ZoomMode) return;
    ZoomMode = false;
    ZoomBar->setValue(0);
    VideoPanel->setGeometry(VideoArea->rect());
}

void TRTVContext::DropPane() {
    TRTVContext* source = list_.SelectedPane();
    if (!source) return;
    source->DragArmed = false;
    if (source == this)
        MouseRelease(Qt::LeftButton);
    else
        list_.Swap(source, this);
}

void TRTVContext::MousePress(Qt::MouseButton button, QPoint at) {
    TRTVPane::MousePress(button, at);
    // The base press runs first since it may arm a pane drag; in zoom mode that is turned into
    // panning instead.
    if (ZoomMode && button == Qt::LeftButton && DragArmed) {
        DragArmed = false;
        Panning = true;
    }
}

void TRTVContext::MouseRelease(Qt::MouseButton button) {
    Panning = false;
    TRTVPane::MouseRelease(button);
}

void TRTVContext::MouseMove(QPoint at) {
    if (Panning) {
        // The panel moves under the mouse while panning, so a position relative to it would shift
        // with each step; the screen position does not.
        QPoint now = QCursor::pos();
        Pan(now.x() - LastCursor.x(), now.y() - LastCursor.y());
        LastCursor = now;
    }
    TRTVPane::MouseMove(at);
}

}  // namespace Client
