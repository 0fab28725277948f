/*
 * A pane joins a frame with a title bar, five buttons and a video panel to one Play object, and
 * asks its list about anything that concerns other panes. Build must run before the pane is used,
 * and the layout methods return early while there is no Frame. ApplyTag computes the whole layout
 * from the frame's size, so it follows each resize, while UpdateState derives buttons and texts
 * from the Play state. Selection, enlarging and swapping go through the list, which owns the pane.
 */
#include "client/map/Unit_Handler_Context_Map.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/map/Unit_Handler_ContextList_Map.h"

#include <QLabel>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <array>

namespace Client {

TRTVContext_Map::TRTVContext_Map(TPublicInfo& info, TRTVContextList_Map& list) : TRTVPane(info), list_(list) {}

TRTVContext_Map::~TRTVContext_Map() {
    // The frame belongs to the map area; a pane that goes takes its frame along.
    delete Frame;
}

void TRTVContext_Map::Build(QWidget* mapArea, QMenu* paneMenu) {
    BuildFrame(mapArea, QString("MapPane_%1").arg(Index), paneMenu);
    TagBar->setObjectName("TagPanel");
    NameLabel->setObjectName("TitleLabel");
    RateLabel->setObjectName("InfoLabel");
    // setChecked in UpdateState has no effect on a button that is not checkable.
    for (QToolButton* button : {PictureButton, RecordButton, SoundButton, FullScreenButton, CloseButton})
        button->setCheckable(true);
    BuildVideo(Frame);
    Background->setObjectName("BackImage");
    ApplyTag(ShowTag);
    Frame->show();
}

void TRTVContext_Map::Select() {
    if (Frame) Frame->raise();
    list_.Select(Index);
}

// The list enlarges its selected pane, which is this one only after Select.
void TRTVContext_Map::Enlarge() { list_.ToggleFullScreenPane(); }

bool TRTVContext_Map::PlaysElsewhere(const std::string& channelId) { return list_.FindByChannel(channelId); }

void TRTVContext_Map::PlayDropped(const std::string& hostId, const std::string& channelId) {
    PlayChannel(hostId, channelId, 0);
}

void TRTVContext_Map::PlayChannel(const std::string& hostId, const std::string& channelId, int codeType) {
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(channelId);
    if (!channel || channel->IsLocked != 0) return;
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    if (!info_.CompetenceList.CanPlay(code, 2, channelId)) return;
    // A channel plays in one pane at a time; a request for one already playing, even here, is
    // ignored.
    if (list_.FindByChannel(channelId)) return;
    long long window = VideoWindow();
    // A mark left by an earlier stream in this window would make the new one look connected, so it
    // is dropped before Play starts.
    list_.ForgetEarlyConnect(window);
    Play->Play(hostId, channelId, window, codeType);
    // While Playing is still false FindByWindow cannot match this pane, so a connection reported
    // that early is picked up here.
    if (Play->Playing && list_.TakeEarlyConnect(window)) Play->Connected = true;
    if (Background) Background->hide();
}

void TRTVContext_Map::MoveTo(int x, int y) {
    if (!Frame) return;
    // The fixed size also reopens a frame that was collapsed to height 0.
    Frame->setGeometry(x, y, kWidth, kHeight);
    Frame->raise();
    ApplyTag(ShowTag);
}

void TRTVContext_Map::ApplyTag(bool show) {
    ShowTag = show;
    if (!Frame) return;
    // A hidden tag bar gets height 0 and the video area gains its space.
    int b = kBorder, t = ShowTag ? kTagHeight : 0;
    int w = Frame->width(), h = Frame->height();
    TagBar->setGeometry(b, b, std::max(0, w - 2 * b), t);
    NameLabel->move(10, (kTagHeight - NameLabel->height()) / 2 + 1);
    QToolButton* buttons[] = {PictureButton, RecordButton, SoundButton, FullScreenButton, CloseButton};
    // The buttons are 18 wide and aligned to the right: on a bar 194 wide they start at 104, 122,
    // 140, 158 and 176, each at y 2.
    for (int k = 0; k < 5; ++k) buttons[k]->setGeometry(TagBar->width() - (5 - k) * 18, (18 - 14) / 2, 18, 14);
    // Clamping at 0 avoids negative sizes when the frame is collapsed.
    QSize area(std::max(0, w - 2 * b), std::max(0, h - t - 2 * b));
    VideoPanel->setGeometry(AspectRect(area, AspectMode).translated(b, b + t));
    Background->setGeometry(VideoPanel->rect());
    Frame->update();
}

void TRTVContext_Map::UpdateState() {
    if (!Frame) return;
    QToolButton* buttons[] = {PictureButton, RecordButton, SoundButton, FullScreenButton, CloseButton};
    if (Play->Playing) {
        bool connected = Play->Connected;
        for (auto* button : buttons) button->setEnabled(true);
        // Picture, record and sound need a connected stream, the first two also a right on the
        // channel. Full screen and close stay enabled, so a pane still connecting can be closed.
        if (!connected || !Can(TCompetenceList::Snapshot)) PictureButton->setEnabled(false);
        if (!connected || !Can(TCompetenceList::Record)) RecordButton->setEnabled(false);
        if (!connected) SoundButton->setEnabled(false);
        ShowPictures({PictureButton->isEnabled() ? 1 : 0, RecordButton->isEnabled() ? 4 : 3,
                      SoundButton->isEnabled() ? 7 : 6, 13, 16});
        VideoPanel->setToolTip(QString::fromUtf8("正在连接视频。。。"));
        if (TRemoteChannel* channel = info_.RemoteChannelList.FindByID(Play->ChannelID))
            NameLabel->setText(QString::fromStdString(channel->ChannelName));
        NameLabel->adjustSize();
        // The label was resized to its text; its height position from ApplyTag is kept.
        NameLabel->move(10, NameLabel->y());
    } else {
        for (auto* button : buttons) button->setEnabled(false);
        ShowPictures({0, 3, 6, 12, 15});
        VideoPanel->setToolTip(QString());
        NameLabel->clear();
        RateLabel->clear();
        VideoPanel->update();
        // In floating mode a stopped pane disappears by collapsing, while a docked one keeps its
        // tile.
        if (list_.ScreenCount == 0) Frame->resize(Frame->width(), 0);
    }
    RecordButton->setChecked(Play->Recording);
    SoundButton->setChecked(Play->SoundOn);
    // These active pictures must follow ShowPictures, which would overwrite them.
    if (Play->Recording) SetPicture(RecordButton, 5);
    if (Play->SoundOn) SetPicture(SoundButton, 8);
}

void TRTVContext_Map::ShowPictures(const std::array<int, 5>& pictures) {
    QToolButton* buttons[] = {PictureButton, RecordButton, SoundButton, FullScreenButton, CloseButton};
    for (size_t k = 0; k < pictures.size(); ++k) SetPicture(buttons[k], pictures[k]);
}

void TRTVContext_Map::DropPane() {
    // This pane is the drop target and the selected pane is the one dragged. Its DragArmed is
    // cleared even when it is dropped on itself.
    TRTVContext_Map* source = list_.SelectedPane();
    if (!source) return;
    source->DragArmed = false;
    if (source != this) list_.Swap(source, this);
}

void TRTVContext_Map::TagPress(Qt::MouseButton button, QPoint screen) {
    // Any button selects the pane, but only the left one starts a move, and only while Movable is
    // set.
    Select();
    if (button != Qt::LeftButton || !Movable) return;
    Moving = true;
    LastCursor = screen;
}

void TRTVContext_Map::TagMove(QPoint screen) {
    if (!Moving || !Frame || !Frame->parentWidget()) return;
    // Screen coordinates are used because the frame itself moves under the cursor.
    QPoint delta = screen - LastCursor;
    LastCursor = screen;
    QWidget* parent = Frame->parentWidget();
    int left = Frame->x() + delta.x(), top = Frame->y() + delta.y();
    // A step that would cross an edge is dropped whole, not clamped. A frame 200 wide in a parent
    // 800 wide may have left from 0 to 600.
    if (left < 0 || left > parent->width() - Frame->width()) return;
    if (top < 0 || top > parent->height() - Frame->height()) return;
    Frame->move(left, top);
}

void TRTVContext_Map::TagRelease() { Moving = false; }

}  // namespace Client
