/*
 * Runs one video pane: its tag bar with the buttons, its video surface and what the mouse does on
 * both. BuildFrame and BuildVideo create the widgets and install this object as their event
 * filter, so mouse and drop events arrive in eventFilter and go from there to the handlers. Moves
 * set CursorZone, a left press starts that zone's camera command and keeps the zone in
 * MousePTZState, and the left release ends it. Play does the streaming, recording and camera
 * control. BuildFrame has to run before StartRecordToVOD and StopRecordToVOD, which use the timer
 * made there.
 */
#include "client/widgets/Unit_Handler_RTVPane.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/widgets/Unit_Handler_MyTree.h"
#include "client/widgets/Unit_Handler_VideoWindow.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDrag>
#include <QDropEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>

namespace Client {

namespace {

// StartRecordToVOD writes VODStartText with this format and VODTick parses it back, so both must
// keep using the same one.
constexpr const char* kTimeFormat = "yyyy-MM-dd HH:mm:ss";

QWidget* Panel(QWidget* parent, const QString& name, const char* colour) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QString("background-color:%1; color:#48BFDF;").arg(colour));
    return panel;
}

QLabel* TagLabel(QWidget* parent, const char* name, const char* colour) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setStyleSheet(QString("color:%1; font-family:'宋体'; font-size:9pt; background:transparent;").arg(colour));
    return label;
}

}  // namespace

TRTVPane::TRTVPane(TPublicInfo& info) : Play(std::make_unique<TRTVPlay>(info)), info_(info) {}

TRTVPane::~TRTVPane() = default;

void TRTVPane::BuildFrame(QWidget* parent, const QString& frameName, QMenu* popupMenu) {
    popupMenu_ = popupMenu;
    Frame = Panel(parent, frameName, "#202020");
    Frame->setAttribute(Qt::WA_StyledBackground);
    // The frame starts beyond the parent's left edge and so stays out of sight until it is moved.
    Frame->setGeometry(-kWidth, 0, kWidth, kHeight);
    TagBar = Panel(Frame, "TagBar", "#2D3134");
    NameLabel = TagLabel(TagBar, "NameLabel", "#EA9D01");
    RateLabel = TagLabel(TagBar, "RateLabel", "#FF0000");
    // The labels take the mouse where they cover the bar, so they need the filter as well.
    for (QWidget* tag : {TagBar, static_cast<QWidget*>(NameLabel), static_cast<QWidget*>(RateLabel)})
        tag->installEventFilter(this);
    struct ButtonDef {
        QToolButton** button;
        const char* name;
        const char* hint;
        const char* glyph;
        void (TRTVPane::*click)();
    } buttons[] = {
        {&PictureButton, "PictureButton", "抓图", "抓", &TRTVPane::PictureClick},
        {&RecordButton, "RecordButton", "录像到本地", "录", &TRTVPane::RecordClick},
        {&SoundButton, "SoundButton", "声音", "声", &TRTVPane::SoundClick},
        {&FullScreenButton, "FullScreenButton", "全屏", "全", &TRTVPane::FullScreenClick},
        {&CloseButton, "CloseButton", "关闭", "关", &TRTVPane::CloseClick},
    };
    for (auto& def : buttons) {
        auto* button = new QToolButton(TagBar);
        button->setObjectName(def.name);
        button->setText(QString::fromUtf8(def.glyph));
        button->setToolTip(QString::fromUtf8(def.hint));
        button->setAutoRaise(true);
        // Copied because def refers into the local table, which is gone by the time a button is
        // clicked.
        auto click = def.click;
        connect(button, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
        // No picture yet: the first state refresh styles every button, idle ones too.
        button->setProperty("Picture", -1);
        *def.button = button;
    }
    VODTimer = new QTimer(this);
    VODTimer->setInterval(10000);
    connect(VODTimer, &QTimer::timeout, this, &TRTVPane::VODTick);
    AspectMode = info_.IniFile.RealPlay_Is4X3Y;
}

void TRTVPane::BuildVideo(QWidget* host) {
    VideoPanel = Panel(host, "VideoPanel", "#202020");
    VideoPanel->resize(kWidth, kHeight);
    // Without tracking, moves would arrive only while a button is held, and the zone cursor could
    // not follow the mouse.
    VideoPanel->setMouseTracking(true);
    VideoPanel->setAcceptDrops(true);
    VideoPanel->setContextMenuPolicy(Qt::NoContextMenu);
    VideoPanel->installEventFilter(this);
    Background = new QLabel(VideoPanel);
    Background->setObjectName("Background");
    Background->setStyleSheet("background-color:#202020;");
    Background->setAttribute(Qt::WA_TransparentForMouseEvents);
    TVideoWindow::Prepare(VideoPanel, QColor(0x20, 0x20, 0x20));
}

// An unset property would read as 0 here, and SetPicture(button, 0) would then return without
// styling; the -1 stored by BuildFrame prevents that.
int TRTVPane::PictureOf(const QToolButton* button) { return button ? button->property("Picture").toInt() : -1; }

void TRTVPane::SetPicture(QToolButton* button, int picture) {
    if (PictureOf(button) == picture) return;
    button->setProperty("Picture", picture);
    static const char* const kStyles[] = {"color:#6B6C6E;", "color:#48BFDF;", "color:#FF4040; font-weight:bold;",
                                          "color:#40FF40; font-weight:bold;"};
    // Pictures 5 and 8 are tested first, since their remainder of 2 would make them grey. Of the
    // others, 7 gives 7 % 3 = 1 and turns blue, while 6 gives 0 and turns grey.
    int style = picture == 5 ? 2 : picture == 8 ? 3 : picture % 3 == 1 ? 1 : 0;
    button->setStyleSheet(QString("QToolButton{background:transparent; border:0px; %1}").arg(kStyles[style]));
}

long long TRTVPane::VideoWindow() const { return VideoPanel ? (long long)VideoPanel->winId() : 0; }

// Reads the current user and channel at each call, so a change of either counts at once. Without a
// current user the code passed is empty.
bool TRTVPane::Can(int right) const {
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    return info_.CompetenceList.Can(right, code, 2, Play->ChannelID);
}

void TRTVPane::StopPlay() {
    Play->Stop();
    TVideoWindow::Clear(VideoPanel);
    if (Background && VideoPanel) {
        // No layout sizes the label, so it takes the panel's present size each time it is shown
        // here.
        Background->setGeometry(VideoPanel->rect());
        Background->show();
    }
}

QRect TRTVPane::AspectRect(QSize area, int aspectMode) {
    if (aspectMode != 1 && aspectMode != 2) return QRect(QPoint(0, 0), area);
    const int wx = aspectMode == 1 ? 4 : 16, hy = aspectMode == 1 ? 3 : 9;
    const int aw = area.width(), ah = area.height();
    // Cross-multiplying compares the two shapes without fractions. A 400 x 400 area in mode 2
    // gives 3600 < 6400, so the width is kept, h is 225 and the top bar 87. In mode 1, 800 x 450
    // gives 2400 against 1800, so the height is kept, w is 600 and each side bar 100.
    if (aw * hy < ah * wx) {
        int h = aw * hy / wx;
        return QRect(0, (ah - h) / 2, aw, h);
    }
    int w = ah * wx / hy;
    return QRect((aw - w) / 2, 0, w, ah);
}

void TRTVPane::StartRecordToVOD(int minutes, const std::string& keyStr) {
    Play->RecordToVOD(minutes, keyStr);
    // Starting again while the timer runs replaces the start time and the length, so the earlier
    // end no longer counts.
    VODStartText = QDateTime::currentDateTime().toString(kTimeFormat).toStdString();
    VODMinutes = minutes;
    VODTimer->start();
}

void TRTVPane::StopRecordToVOD() {
    Play->StopRecordToVOD();
    VODTimer->stop();
}

void TRTVPane::VODTick() {
    QDateTime end =
        QDateTime::fromString(QString::fromStdString(VODStartText), kTimeFormat).addSecs(qint64(VODMinutes) * 60);
    // The end is only checked every 10 seconds, so the recording stops at the first tick past it:
    // 5 minutes from 10:00:00 end at the first tick after 10:05:00.
    if (end < QDateTime::currentDateTime()) StopRecordToVOD();
}

// Every check that can refuse the channel comes before StopPlay, so a refused drop leaves the
// present picture running. The id is looked up afresh because the list may have lost the channel
// since the tree was filled.
void TRTVPane::DropChannel(const std::string& channelId) {
    Select();
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(channelId);
    if (!channel) return;
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    if (!info_.CompetenceList.CanPlay(code, 2, channelId)) {
        Lib::ShowMsnMessage("此通道无播放权限", 2);
        return;
    }
    if (PlaysElsewhere(channelId)) {
        Lib::ShowMsnMessage("此通道已在播放", 2);
        return;
    }
    // Copied so that the channel pointer is not needed once StopPlay has run.
    std::string hostId = channel->RemoteHostID;
    StopPlay();
    PlayDropped(hostId, channelId);
}

int TRTVPane::ZoneAt(int x, int y, int w, int h) {
    if (w < 200 || h < 150) return ZoneNone;
    // Zones grow with the panel up to a fixed size: 640 x 480 gives c = d = 55 and e = f = 45, so
    // the right zone spans x 575 to 620 and the lower one y 415 to 460, each ending 20 pixels
    // short of the edge. The order of the tests decides where zones overlap: (580, 420) fits both
    // and counts as right.
    int c = std::min(w / 5, 55), d = std::min(h / 5, 55), e = std::min(w / 6, 45), f = std::min(h / 6, 45);
    if (y <= d && x <= c) return ZoneZoomOut;
    if (y <= d && x >= w - c) return ZoneZoomIn;
    if (y > d && y < h - d && x <= e) return ZoneLeft;
    if (y > d && y < h - d && x >= w - e - 20 && x <= w - 20) return ZoneRight;
    if (x > c && x < w - c && y <= f) return ZoneUp;
    if (x > c && x < w - c && y >= h - f - 20 && y <= h - 20) return ZoneDown;
    return ZoneNone;
}

// Turning zones run PTZTurn with their direction (zone - 1), the two
// corners PTZControl with zoom in (0) or out (1).
bool TRTVPane::StartMousePTZ() {
    // Rights are not asked here: CursorZone is set only by ShowZoneCursor, which has already
    // checked them.
    if (!Play->Playing || CursorZone == ZoneNone) return false;
    if (CursorZone <= ZoneRight)
        Play->PTZTurn(CursorZone - 1, 0, 1);
    else
        Play->PTZControl(CursorZone - ZoneZoomIn, 0, 1);
    // Kept apart from CursorZone, which the next move resets, so that the release ends the command
    // that was started even if the mouse has left the zone.
    MousePTZState = CursorZone;
    return true;
}

void TRTVPane::StopMousePTZ() {
    // If playing has ended meanwhile, no stop command is sent and only the state is cleared. The
    // second argument, 0 in StartMousePTZ, is 1 here to end the movement.
    if (Play->Playing && MousePTZState != ZoneNone) {
        if (MousePTZState <= ZoneRight)
            Play->PTZTurn(MousePTZState - 1, 1, 1);
        else
            Play->PTZControl(MousePTZState - ZoneZoomIn, 1, 1);
    }
    MousePTZState = ZoneNone;
}

void TRTVPane::MousePress(Qt::MouseButton button, QPoint at) {
    Select();
    // The mark set by DoubleClick swallows this one press after selecting the pane: it arms no
    // drag, turns no camera and opens no menu.
    if (DblClickMark) {
        DblClickMark = false;
        return;
    }
    if (button == Qt::LeftButton) {
        DragArmed = true;
        // Taken in screen coordinates, as MouseMove compares it with QCursor::pos() and not with a
        // position in the panel.
        LastCursor = QCursor::pos();
        StartMousePTZ();
    } else if (button == Qt::RightButton && popupMenu_) {
        popupMenu_->popup(VideoPanel->mapToGlobal(at));
    }
}

void TRTVPane::MouseRelease(Qt::MouseButton button) {
    DragArmed = false;
    if (button == Qt::LeftButton)
        StopMousePTZ();
    else
        MousePTZState = ZoneNone;
}

void TRTVPane::MouseMove(QPoint at) {
    CursorZone = ZoneNone;
    // An idle pane has neither zones nor a drag, so this comes before the drag test.
    if (!Play->Playing) {
        VideoPanel->unsetCursor();
        return;
    }
    if (DragArmed) {
        // The frame is dragged once the mouse went past the platform's threshold.
        if ((QCursor::pos() - LastCursor).manhattanLength() < QApplication::startDragDistance()) return;
        // Cleared first because the drag runs its own event loop inside StartPaneDrag; a move
        // handled meanwhile must not begin a second one.
        DragArmed = false;
        StartPaneDrag();
        return;
    }
    ShowZoneCursor(at);
}

void TRTVPane::ShowZoneCursor(QPoint at) {
    // Without the right or a camera that turns, CursorZone stays ZoneNone from MouseMove, which
    // also keeps a press from sending commands.
    if (Can(TCompetenceList::PTZ) && Play->HasPTZ != 0)
        CursorZone = ZoneAt(at.x(), at.y(), VideoPanel->width(), VideoPanel->height());
    static const Qt::CursorShape kShapes[] = {Qt::ArrowCursor,   Qt::UpArrowCursor, Qt::SizeVerCursor,
                                              Qt::SizeHorCursor, Qt::SizeHorCursor, Qt::PointingHandCursor,
                                              Qt::OpenHandCursor};
    if (CursorZone == ZoneNone)
        VideoPanel->unsetCursor();
    else
        VideoPanel->setCursor(kShapes[CursorZone]);
}

void TRTVPane::DoubleClick(Qt::MouseButton button, QPoint at) {
    Select();
    DblClickMark = true;
    Enlarge();
    // Qt delivers the second press of a double click as the double click
    // itself: it is consumed here, so the next press acts again.
    MousePress(button, at);
}

void TRTVPane::StartPaneDrag() {
    // Offscreen tests have no drag loop to run; they drive the drop directly.
    if (QGuiApplication::platformName() == "offscreen") return;
    // Qt disposes of the drag object once the drag is over, and the drag owns the data, so neither
    // is deleted here. The pane's index travels as decimal text.
    auto* drag = new QDrag(Frame);
    auto* data = new QMimeData;
    data->setData(PaneMime(), QByteArray::number(WindowIndex));
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void TRTVPane::TagPress(Qt::MouseButton, QPoint) { Select(); }

void TRTVPane::TagMove(QPoint) {}

void TRTVPane::TagRelease() {}

// Returning true ends the event here, so the widget's own handler does not see it; false lets it
// through. The cast leaves mouse null for other events, which is why the tag bar branch tests it,
// while the panel's cases use it only for mouse event types.
bool TRTVPane::eventFilter(QObject* watched, QEvent* event) {
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (watched == TagBar || watched == NameLabel || watched == RateLabel) {
        if (!mouse) return false;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                TagPress(mouse->button(), mouse->globalPosition().toPoint());
                return true;
            case QEvent::MouseMove:
                TagMove(mouse->globalPosition().toPoint());
                return true;
            case QEvent::MouseButtonRelease:
                TagRelease();
                return true;
            default:
                return false;
        }
    }
    if (watched != VideoPanel) return false;
    switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            DoubleClick(mouse->button(), mouse->position().toPoint());
            return true;
        case QEvent::MouseButtonPress:
            MousePress(mouse->button(), mouse->position().toPoint());
            return true;
        case QEvent::MouseButtonRelease:
            MouseRelease(mouse->button());
            return true;
        case QEvent::MouseMove:
            MouseMove(mouse->position().toPoint());
            return true;
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // One cast serves both cases, since Qt derives the enter event from the move event.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            // The source is null for a drag from another application, so such a drag is accepted
            // only if it carries the pane format.
            if (qobject_cast<QTreeWidget*>(drag->source()) || drag->mimeData()->hasFormat(PaneMime()))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasFormat(PaneMime())) {
                drop->acceptProposedAction();
                DropPane();
                return true;
            }
            auto* tree = qobject_cast<QTreeWidget*>(drop->source());
            // The tree's current item stands for the dragged node. Only a channel node plays; a
            // branch, a recorder or no node at all just selects the pane.
            QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
            if (node && TMyTree::StateIndex(node) == TMyTree::ChannelNode) {
                drop->acceptProposedAction();
                DropChannel(TMyTree::NodeID(node));
            } else {
                Select();
            }
            return true;
        }
        default:
            return false;
    }
}

void TRTVPane::CloseClick() {
    Select();
    StopPlay();
}

void TRTVPane::PictureClick() {
    Select();
    if (Can(TCompetenceList::Snapshot)) Play->Picture();
}

void TRTVPane::RecordClick() {
    Select();
    // The right is needed for stopping a recording as well as for starting one.
    if (!Can(TCompetenceList::Record)) return;
    if (Play->Recording)
        Play->StopRecord();
    else
        Play->Record(std::string());
}

void TRTVPane::SoundClick() {
    Select();
    if (Play->SoundOn)
        Play->CloseSound();
    else
        Play->OpenSound();
}

void TRTVPane::FullScreenClick() {
    Select();
    Enlarge();
}

}  // namespace Client
