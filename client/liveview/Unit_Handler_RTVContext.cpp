#include "client/liveview/Unit_Handler_RTVContext.h"

#include "client/widgets/Unit_Handler_MyTree.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QDrag>
#include <QMimeData>
#include <QDropEvent>
#include <QEvent>
#include <QTreeWidget>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace Client {

namespace {

constexpr int kTagHeight = 18;
constexpr int kBorder = 3;

QWidget* Panel(QWidget* parent, const char* name, const char* colour) {
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QString("background-color:%1; color:#48BFDF;").arg(colour));
    return panel;
}

}  // namespace

TRTVContext::TRTVContext(TPublicInfo& info, TRTVContextList& list)
    : Play(std::make_unique<TRTVPlay>(info)), info_(info), list_(list) {}

TRTVContext::~TRTVContext() = default;

void TRTVContext::BuildPanels(QWidget* parentPanel, QMenu* popupMenu) {
    Frame = Panel(parentPanel, "Frame", "#202020");
    Frame->setGeometry(-200, 0, 200, 150);
    Frame->setStyleSheet(QString("QWidget#Frame{background-color:#202020; border:%1px solid %2;}")
                             .arg(kBorder)
                             .arg(TRTVContextList::kBorderIdle));
    Frame->setAttribute(Qt::WA_StyledBackground);
    TagBar = Panel(Frame, "TagBar", "#2D3134");
    NameLabel = new QLabel(TagBar);
    NameLabel->setObjectName("NameLabel");
    NameLabel->setStyleSheet("color:#EA9D01; font-family:'宋体'; font-size:9pt;");
    RateLabel = new QLabel(TagBar);
    RateLabel->setObjectName("RateLabel");
    RateLabel->setStyleSheet("color:#FF0000; font-family:'宋体'; font-size:9pt;");
    struct ButtonDef {
        QToolButton** button;
        const char* name;
        const char* hint;
        const char* glyph;
        void (TRTVContext::*click)();
    } buttons[] = {
        {&PictureButton, "PictureButton", "抓图", "抓", &TRTVContext::PictureClick},
        {&RecordButton, "RecordButton", "录像到本地", "录", &TRTVContext::RecordClick},
        {&SoundButton, "SoundButton", "声音", "声", &TRTVContext::SoundClick},
        {&FullScreenButton, "FullScreenButton", "全屏", "全", &TRTVContext::FullScreenClick},
        {&CloseButton, "CloseButton", "关闭", "关", &TRTVContext::CloseClick},
    };
    for (auto& def : buttons) {
        auto* button = new QToolButton(TagBar);
        button->setText(QString::fromUtf8(def.glyph));
        button->setProperty("Picture", 0);
        button->setObjectName(def.name);
        button->setToolTip(QString::fromUtf8(def.hint));
        button->setAutoRaise(true);
        auto click = def.click;
        connect(button, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
        *def.button = button;
    }
    VideoArea = Panel(Frame, "VideoArea", "#202020");
    VideoPanel = Panel(VideoArea, "VideoPanel", "#202020");
    VideoPanel->resize(200, 150);
    VideoPanel->setMouseTracking(true);
    VideoPanel->setContextMenuPolicy(Qt::NoContextMenu);
    VideoPanel->setAcceptDrops(true);
    VideoPanel->installEventFilter(this);
    for (QWidget* tag : {TagBar, static_cast<QWidget*>(NameLabel), static_cast<QWidget*>(RateLabel)})
        tag->installEventFilter(this);
    Background = new QLabel(VideoPanel);
    Background->setObjectName("Background");
    Background->setStyleSheet("background-color:#202020;");
    Background->setAttribute(Qt::WA_TransparentForMouseEvents);
    Caption = new QLabel(VideoPanel);
    Caption->setObjectName("Caption");
    Caption->setAlignment(Qt::AlignCenter);
    Caption->setStyleSheet("color:#48BFDF; background:transparent;");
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
    connect(ZoomBar, &QSlider::sliderReleased, this, [this] { ApplyZoomLevel(ZoomBar->value()); });
    VODTimer = new QTimer(this);
    VODTimer->setInterval(10000);
    connect(VODTimer, &QTimer::timeout, this, &TRTVContext::VODTick);
    popupMenu_ = popupMenu;
    AspectMode = info_.IniFile.RealPlay_Is4X3Y;
    Arrange(ShowTag);
}

long long TRTVContext::VideoWindow() const { return VideoPanel ? (long long)VideoPanel->winId() : 0; }

bool TRTVContext::Can(int right) const {
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    return info_.CompetenceList.Can(right, code, 2, Play->ChannelID);
}

void TRTVContext::Select() {
    list_.SelectPane(WindowIndex);
    info_.Windows.Post(TWindowTargets::RealPlay, kPaneSelected, 0, 0);
}

void TRTVContext::PlayChannel(const std::string& remoteHostId, const std::string& channelId) {
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(channelId);
    if (!channel || channel->IsLocked != 0) return;
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    if (!info_.CompetenceList.CanPlay(code, 2, channelId)) return;
    if (!Play->InTour && list_.FindByChannel(channelId)) return;
    int codeType =
        info_.IniFile.RealPlay_IsAutoChangeCodeType && list_.LayoutMode > info_.IniFile.RealPlay_CodeType ? 1 : 0;
    long long window = VideoWindow();
    list_.ForgetEarlyConnect(window);
    Play->Play(remoteHostId, channelId, window, codeType);
    if (Play->Playing && list_.TakeEarlyConnect(window)) Play->Connected = true;
    if (Background) Background->hide();
}

void TRTVContext::StopPlay() {
    Play->Stop();
    if (Background) {
        Background->setGeometry(VideoPanel->rect());
        Background->show();
    }
    if (ZoomMode) ZoomOff();
}

void TRTVContext::Arrange(bool showTag) {
    ShowTag = showTag;
    if (!Frame) return;
    int tag = ShowTag ? kTagHeight : 0;
    TagBar->setGeometry(kBorder, kBorder, Frame->width() - 2 * kBorder, tag);
    NameLabel->move(10, 1);
    QToolButton* buttons[] = {PictureButton, RecordButton, SoundButton, FullScreenButton, CloseButton};
    for (int k = 0; k < 5; ++k) buttons[k]->setGeometry(TagBar->width() - (5 - k) * 18, (tag - 14) / 2, 18, 14);
    VideoArea->setGeometry(kBorder, kBorder + tag, Frame->width() - 2 * kBorder,
                           std::max(0, Frame->height() - tag - 2 * kBorder));
    if (ZoomMode) {
        Frame->update();
        return;
    }
    int aw = Frame->width() - 2 * kBorder, ah = Frame->height() - tag - 2 * kBorder;
    if (AspectMode == 1 || AspectMode == 2) {
        int wx = AspectMode == 1 ? 4 : 16, hy = AspectMode == 1 ? 3 : 9;
        int w, h, l, t;
        if (ah * wx > aw * hy) {
            w = aw;
            h = w * hy / wx;
            l = 0;
            t = (ah - h) / 2;
        } else {
            h = ah;
            w = h * wx / hy;
            l = (aw - w) / 2;
            t = 0;
        }
        VideoPanel->setGeometry(l, t, w, h);
    } else {
        VideoPanel->setGeometry(VideoArea->rect());
    }
    Background->setGeometry(VideoPanel->rect());
    Frame->update();
}

int TRTVContext::PictureOf(const QToolButton* button) { return button ? button->property("Picture").toInt() : -1; }

// Pictures: idle 0/3/6/12/15, playing 1/4/7/13/16, recording 5, sound on 8.
void TRTVContext::SetPicture(QToolButton* button, int picture) {
    if (PictureOf(button) == picture) return;
    button->setProperty("Picture", picture);
    static const char* const kStyles[] = {"color:#6B6C6E;", "color:#48BFDF;", "color:#FF4040; font-weight:bold;",
                                          "color:#40FF40; font-weight:bold;"};
    int style = picture == 5 ? 2 : picture == 8 ? 3 : picture % 3 == 1 ? 1 : 0;
    button->setStyleSheet(QString("QToolButton{background:transparent; border:0px; %1}").arg(kStyles[style]));
}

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
        ZoomBar->setGeometry(Frame->width() - 30, Frame->height() - TagBar->height() - h - 10, 20, h);
        ZoomBar->show();
    } else {
        ZoomBar->hide();
    }
}

void TRTVContext::StartRecordToVOD(int minutes, const std::string& keyStr) {
    Play->RecordToVOD(minutes, keyStr);
    VODStartText = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
    VODMinutes = minutes;
    VODTimer->start();
}

void TRTVContext::StopRecordToVOD() {
    Play->StopRecordToVOD();
    VODTimer->stop();
}

void TRTVContext::VODTick() {
    QDateTime end =
        QDateTime::fromString(QString::fromStdString(VODStartText), "yyyy-MM-dd HH:mm:ss").addSecs(VODMinutes * 60);
    if (end < QDateTime::currentDateTime()) {
        StopRecordToVOD();
        VODTimer->stop();
    }
}

void TRTVContext::ZoomOn() {
    if (ZoomMode) return;
    ZoomMode = true;
}

void TRTVContext::ApplyZoomLevel(int position) {
    int k = position + 2;
    VideoPanel->resize(Frame->width() / 2 * k, (Frame->height() - TagBar->height()) / 2 * k);
    Pan(0, 0);
}

void TRTVContext::Pan(int dx, int dy) {
    int w = VideoPanel->width(), h = VideoPanel->height();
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

void TRTVContext::DropChannel(const std::string& channelId) {
    Select();
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(channelId);
    if (!channel) return;
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    if (!info_.CompetenceList.CanPlay(code, 2, channelId)) {
        Zorvik::ShowMsnMessage("此通道无播放权限", 2);
        return;
    }
    if (list_.FindByChannel(channelId)) {
        Zorvik::ShowMsnMessage("此通道已在播放", 2);
        return;
    }
    std::string hostId = channel->RemoteHostID;
    StopPlay();
    PlayChannel(hostId, channelId);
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

void TRTVContext::StartPaneDrag() {
    // Qt starts a drag once the mouse moved past the platform's threshold;
    // the move that arrives here is that one.
    auto* drag = new QDrag(Frame);
    auto* data = new QMimeData;
    data->setData(kPaneMime, QByteArray::number(WindowIndex));
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

int TRTVContext::ZoneAt(int x, int y, int w, int h) {
    if (w < 200 || h < 150) return ZoneNone;
    int a = std::min(w / 5, 55), b = std::min(h / 5, 55), c = std::min(w / 6, 45), d = std::min(h / 6, 45);
    if (y <= b && x <= a) return ZoneZoomOut;
    if (y <= b && x >= w - a) return ZoneZoomIn;
    if (y > b && y < h - b && x <= c) return ZoneLeft;
    if (y > b && y < h - b && x >= w - c - 20 && x <= w - 20) return ZoneRight;
    if (x > a && x < w - a && y <= d) return ZoneUp;
    if (x > a && x < w - a && y >= h - d - 20 && y <= h - 20) return ZoneDown;
    return ZoneNone;
}

void TRTVContext::MousePress(Qt::MouseButton button, int x, int y) {
    Select();
    if (DblClickMark) {
        DblClickMark = false;
        return;
    }
    if (button == Qt::LeftButton) {
        if (ZoomMode) {
            Panning = true;
            LastCursor = QCursor::pos();
        } else {
            DragArmed = true;
            LastCursor = QCursor::pos();
        }
        if (Play->Playing) {
            switch (CursorZone) {
                case ZoneUp:
                case ZoneDown:
                case ZoneLeft:
                case ZoneRight:
                    Play->PTZTurn(CursorZone - 1, 0, 1);
                    MousePTZState = CursorZone;
                    break;
                case ZoneZoomIn:
                case ZoneZoomOut:
                    Play->PTZControl(CursorZone - 5, 0, 1);
                    MousePTZState = CursorZone;
                    break;
                default:
                    break;
            }
        }
    } else if (button == Qt::RightButton && popupMenu_) {
        popupMenu_->popup(VideoPanel->mapToGlobal(QPoint(x, y)));
    }
}

void TRTVContext::MouseRelease(Qt::MouseButton button) {
    DragArmed = false;
    Panning = false;
    if (button == Qt::LeftButton && Play->Playing) {
        if (MousePTZState >= 1 && MousePTZState <= 4)
            Play->PTZTurn(MousePTZState - 1, 1, 1);
        else if (MousePTZState >= 5 && MousePTZState <= 6)
            Play->PTZControl(MousePTZState - 5, 1, 1);
    }
    MousePTZState = 0;
}

void TRTVContext::MouseMove(int x, int y) {
    CursorZone = ZoneNone;
    if (Panning) {
        QPoint now = QCursor::pos();
        Pan(now.x() - LastCursor.x(), now.y() - LastCursor.y());
        LastCursor = now;
    }
    if (!Play->Playing) {
        VideoPanel->unsetCursor();
        return;
    }
    if (DragArmed) {
        if ((QCursor::pos() - LastCursor).manhattanLength() < QApplication::startDragDistance()) return;
        DragArmed = false;
        StartPaneDrag();
        return;
    }
    if (!Can(TCompetenceList::PTZ) || Play->HasPTZ == 0) {
        VideoPanel->unsetCursor();
        return;
    }
    CursorZone = ZoneAt(x, y, VideoPanel->width(), VideoPanel->height());
    static const Qt::CursorShape kShapes[] = {Qt::ArrowCursor,   Qt::UpArrowCursor, Qt::SizeVerCursor,
                                              Qt::SizeHorCursor, Qt::SizeHorCursor, Qt::PointingHandCursor,
                                              Qt::OpenHandCursor};
    if (CursorZone == ZoneNone)
        VideoPanel->unsetCursor();
    else {
        VideoPanel->setCursor(kShapes[CursorZone]);
        DragArmed = false;
    }
}

bool TRTVContext::eventFilter(QObject* watched, QEvent* event) {
    // A press on the tag bar selects the pane.
    if (watched == TagBar || watched == NameLabel || watched == RateLabel) {
        if (event->type() == QEvent::MouseButtonPress) Select();
        return false;
    }
    if (watched != VideoPanel) return false;
    switch (event->type()) {
        case QEvent::MouseButtonDblClick: {
            // Qt delivers the second press of a double click as this event:
            // it toggles the enlargement and starts neither a drag nor a
            // pan-tilt movement.
            auto* mouse = static_cast<QMouseEvent*>(event);
            Select();
            DblClickMark = true;
            list_.FullScreenPane();
            MousePress(mouse->button(), int(mouse->position().x()), int(mouse->position().y()));
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            MousePress(mouse->button(), int(mouse->position().x()), int(mouse->position().y()));
            return true;
        }
        case QEvent::MouseButtonRelease:
            MouseRelease(static_cast<QMouseEvent*>(event)->button());
            return true;
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            MouseMove(int(mouse->position().x()), int(mouse->position().y()));
            return true;
        }
        case QEvent::DragEnter: {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (qobject_cast<QTreeWidget*>(drag->source()) || drag->mimeData()->hasFormat(kPaneMime))
                drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasFormat(kPaneMime)) {
                drop->acceptProposedAction();
                DropPane();
                return true;
            }
            auto* tree = qobject_cast<QTreeWidget*>(drop->source());
            QTreeWidgetItem* node = tree ? tree->currentItem() : nullptr;
            if (node && TMyTree::StateIndex(node) == TMyTree::ChannelNode) {
                drop->acceptProposedAction();
                DropChannel(TMyTree::NodeID(node));
            }
            return true;
        }
        default:
            return false;
    }
}

void TRTVContext::CloseClick() {
    Select();
    StopPlay();
}

void TRTVContext::PictureClick() {
    Select();
    if (Can(TCompetenceList::Snapshot)) Play->Picture();
}

void TRTVContext::RecordClick() {
    Select();
    if (!Can(TCompetenceList::Record)) return;
    if (Play->Recording)
        Play->StopRecord();
    else
        Play->Record(std::string());
}

void TRTVContext::SoundClick() {
    Select();
    if (Play->SoundOn)
        Play->CloseSound();
    else
        Play->OpenSound();
}

void TRTVContext::FullScreenClick() {
    Select();
    list_.FullScreenPane();
}

}  // namespace Client
