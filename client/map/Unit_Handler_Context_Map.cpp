#include "client/map/Unit_Handler_Context_Map.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/map/Unit_Handler_ContextList_Map.h"
#include "client/widgets/Unit_Handler_MyTree.h"

#include <QApplication>
#include <QDateTime>
#include <QDrag>
#include <QDropEvent>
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

QWidget* Panel(QWidget* parent, const char* name, const char* colour) {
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

TRTVContext_Map::TRTVContext_Map(TPublicInfo& info, TRTVContextList_Map& list)
    : Play(std::make_unique<TRTVPlay>(info)), info_(info), list_(list) {}

TRTVContext_Map::~TRTVContext_Map() {
    // The frame belongs to the map area; a pane that goes takes its frame along.
    delete FramePanel;
}

void TRTVContext_Map::Build(QWidget* mapArea, QMenu* paneMenu) {
    paneMenu_ = paneMenu;
    FramePanel = Panel(mapArea, "MapPaneFrame", "#202020");
    FramePanel->setObjectName(QString("MapPane_%1").arg(Index));
    FramePanel->setAttribute(Qt::WA_StyledBackground);
    FramePanel->setGeometry(-kWidth, 0, kWidth, kHeight);
    TagPanel = Panel(FramePanel, "TagPanel", "#2D3134");
    TitleLabel = TagLabel(TagPanel, "TitleLabel", "#EA9D01");
    InfoLabel = TagLabel(TagPanel, "InfoLabel", "#FF0000");
    for (QWidget* w :
         {static_cast<QWidget*>(TagPanel), static_cast<QWidget*>(TitleLabel), static_cast<QWidget*>(InfoLabel)})
        w->installEventFilter(this);
    struct ButtonDef {
        QToolButton** button;
        const char* name;
        const char* hint;
        const char* glyph;
        void (TRTVContext_Map::*click)();
    } buttons[] = {
        {&PictureButton, "PictureButton", "抓图", "抓", &TRTVContext_Map::PictureClick},
        {&RecordButton, "RecordButton", "录像到本地", "录", &TRTVContext_Map::RecordClick},
        {&SoundButton, "SoundButton", "声音", "声", &TRTVContext_Map::SoundClick},
        {&FullScreenButton, "FullScreenButton", "全屏", "全", &TRTVContext_Map::FullScreenClick},
        {&CloseButton, "CloseButton", "关闭", "关", &TRTVContext_Map::CloseClick},
    };
    for (auto& def : buttons) {
        auto* button = new QToolButton(TagPanel);
        button->setObjectName(def.name);
        button->setText(QString::fromUtf8(def.glyph));
        button->setToolTip(QString::fromUtf8(def.hint));
        button->setAutoRaise(true);
        button->setCheckable(true);
        auto click = def.click;
        connect(button, &QToolButton::clicked, this, [this, click] { (this->*click)(); });
        *def.button = button;
    }
    VideoPanel = Panel(FramePanel, "VideoPanel", "#202020");
    VideoPanel->setMouseTracking(true);
    VideoPanel->setAcceptDrops(true);
    VideoPanel->setContextMenuPolicy(Qt::NoContextMenu);
    VideoPanel->installEventFilter(this);
    BackImage = new QLabel(VideoPanel);
    BackImage->setObjectName("BackImage");
    BackImage->setStyleSheet("background-color:#202020;");
    BackImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    VODTimer = new QTimer(this);
    VODTimer->setInterval(10000);
    connect(VODTimer, &QTimer::timeout, this, &TRTVContext_Map::VODTick);
    AspectMode = info_.IniFile.RealPlay_Is4X3Y;
    ApplyTag(ShowTag);
    FramePanel->show();
}

long long TRTVContext_Map::VideoWindow() const { return VideoPanel ? (long long)VideoPanel->winId() : 0; }

bool TRTVContext_Map::Can(int right) const {
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    return info_.CompetenceList.Can(right, code, 2, Play->ChannelID);
}

void TRTVContext_Map::Select() {
    if (FramePanel) FramePanel->raise();
    list_.Select(Index);
}

void TRTVContext_Map::PlayChannel(const std::string& hostId, const std::string& channelId, int codeType) {
    TRemoteChannel* channel = info_.RemoteChannelList.FindByID(channelId);
    if (!channel || channel->IsLocked != 0) return;
    std::string code = info_.CurrentUser ? info_.CurrentUser->Code : std::string();
    if (!info_.CompetenceList.CanPlay(code, 2, channelId)) return;
    if (list_.FindByChannel(channelId)) return;
    long long window = VideoWindow();
    list_.ForgetEarlyConnect(window);
    Play->Play(hostId, channelId, window, codeType);
    if (Play->Playing && list_.TakeEarlyConnect(window)) Play->Connected = true;
    if (BackImage) BackImage->hide();
}

void TRTVContext_Map::StopPlay() {
    Play->Stop();
    if (BackImage && VideoPanel) {
        BackImage->setGeometry(VideoPanel->rect());
        BackImage->show();
    }
}

void TRTVContext_Map::MoveTo(int x, int y) {
    if (!FramePanel) return;
    FramePanel->setGeometry(x, y, kWidth, kHeight);
    FramePanel->raise();
    ApplyTag(ShowTag);
}

void TRTVContext_Map::ApplyTag(bool show) {
    ShowTag = show;
    if (!FramePanel) return;
    int b = kBorder, t = ShowTag ? kTagHeight : 0;
    int w = FramePanel->width(), h = FramePanel->height();
    TagPanel->setGeometry(b, b, std::max(0, w - 2 * b), t);
    TitleLabel->move(10, (kTagHeight - TitleLabel->height()) / 2 + 1);
    QToolButton* buttons[] = {PictureButton, RecordButton, SoundButton, FullScreenButton, CloseButton};
    for (int k = 0; k < 5; ++k) buttons[k]->setGeometry(TagPanel->width() - (5 - k) * 18, (18 - 14) / 2, 18, 14);
    int aw = w - 2 * b, ah = h - t - 2 * b;
    if (AspectMode == 1 || AspectMode == 2) {
        int wx = AspectMode == 1 ? 4 : 16, hy = AspectMode == 1 ? 3 : 9;
        int vw, vh, left, top;
        if (aw * hy < ah * wx) {
            vw = aw;
            vh = vw * hy / wx;
            left = b;
            top = t + (h - t - vh) / 2;
        } else {
            vh = ah;
            vw = vh * wx / hy;
            left = (w - vw) / 2;
            top = t + b;
        }
        VideoPanel->setGeometry(left, top, std::max(0, vw), std::max(0, vh));
    } else {
        VideoPanel->setGeometry(b, b + t, std::max(0, aw), std::max(0, ah));
    }
    BackImage->setGeometry(VideoPanel->rect());
    FramePanel->update();
}

void TRTVContext_Map::UpdateState() {
    if (!FramePanel) return;
    QToolButton* buttons[] = {PictureButton, RecordButton, SoundButton, FullScreenButton, CloseButton};
    if (Play->Playing) {
        bool connected = Play->Connected;
        for (auto* button : buttons) button->setEnabled(true);
        if (!connected || !Can(TCompetenceList::Snapshot)) PictureButton->setEnabled(false);
        if (!connected || !Can(TCompetenceList::Record)) RecordButton->setEnabled(false);
        if (!connected) SoundButton->setEnabled(false);
        VideoPanel->setToolTip(QString::fromUtf8("正在连接视频。。。"));
        if (TRemoteChannel* channel = info_.RemoteChannelList.FindByID(Play->ChannelID))
            TitleLabel->setText(QString::fromStdString(channel->ChannelName));
        TitleLabel->adjustSize();
        TitleLabel->move(10, TitleLabel->y());
    } else {
        for (auto* button : buttons) button->setEnabled(false);
        VideoPanel->setToolTip(QString());
        TitleLabel->clear();
        InfoLabel->clear();
        VideoPanel->update();
        if (list_.ScreenCount == 0) FramePanel->resize(FramePanel->width(), 0);
    }
    RecordButton->setChecked(Play->Recording);
    SoundButton->setChecked(Play->SoundOn);
}

void TRTVContext_Map::StartRecordToVOD(int minutes, const std::string& keyStr) {
    Play->RecordToVOD(minutes, keyStr);
    VODStartTime = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
    VODMinutes = minutes;
    VODTimer->start();
}

void TRTVContext_Map::StopRecordToVOD() {
    Play->StopRecordToVOD();
    VODTimer->stop();
}

void TRTVContext_Map::VODTick() {
    QDateTime end =
        QDateTime::fromString(QString::fromStdString(VODStartTime), "yyyy-MM-dd HH:mm:ss").addSecs(VODMinutes * 60);
    if (end < QDateTime::currentDateTime()) StopRecordToVOD();
}

void TRTVContext_Map::DropChannel(const std::string& channelId) {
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
    PlayChannel(hostId, channelId, 0);
}

void TRTVContext_Map::DropPane() {
    TRTVContext_Map* source = list_.SelectedPane();
    if (!source) return;
    source->DragPending = false;
    if (source != this) list_.Swap(source, this);
}

int TRTVContext_Map::ZoneAt(int x, int y, int w, int h) {
    if (w < 200 || h < 150) return ZoneNone;
    int c = std::min(w / 5, 55), d = std::min(h / 5, 55), e = std::min(w / 6, 45), f = std::min(h / 6, 45);
    if (y <= d && x <= c) return ZoneZoomOut;
    if (y <= d && x >= w - c) return ZoneZoomIn;
    if (y > d && y < h - d && x <= e) return ZoneLeft;
    if (y > d && y < h - d && x >= w - e - 20 && x <= w - 20) return ZoneRight;
    if (x > c && x < w - c && y <= f) return ZoneUp;
    if (x > c && x < w - c && y >= h - f - 20 && y <= h - 20) return ZoneDown;
    return ZoneNone;
}

void TRTVContext_Map::MousePress(Qt::MouseButton button, QPoint at) {
    Select();
    if (SkipNextMouseDown) {
        SkipNextMouseDown = false;
        return;
    }
    if (button == Qt::LeftButton) {
        DragPending = true;
        if (!Play->Playing || CursorZone == ZoneNone) return;
        if (CursorZone <= ZoneRight)
            Play->PTZTurn(CursorZone - 1, 0, 1);
        else
            Play->PTZControl(CursorZone == ZoneZoomOut ? 1 : 0, 0, 1);
        PTZKind = CursorZone;
        MousePTZActive = true;
    } else if (button == Qt::RightButton && paneMenu_) {
        paneMenu_->popup(VideoPanel->mapToGlobal(at));
    }
}

void TRTVContext_Map::MouseRelease(Qt::MouseButton button) {
    DragPending = false;
    MousePTZActive = false;
    if (button == Qt::LeftButton && Play->Playing && PTZKind != ZoneNone) {
        if (PTZKind <= ZoneRight)
            Play->PTZTurn(PTZKind - 1, 1, 1);
        else
            Play->PTZControl(PTZKind == ZoneZoomOut ? 1 : 0, 1, 1);
    }
    PTZKind = ZoneNone;
}

void TRTVContext_Map::MouseMove(QPoint at) {
    CursorZone = ZoneNone;
    if (!Play->Playing) {
        VideoPanel->unsetCursor();
        return;
    }
    if (DragPending) {
        DragPending = false;
        StartFrameDrag();
        return;
    }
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

void TRTVContext_Map::StartFrameDrag() {
    // Offscreen tests have no drag loop to run; the drop is driven directly there.
    if (QGuiApplication::platformName() == "offscreen") return;
    auto* drag = new QDrag(FramePanel);
    auto* mime = new QMimeData;
    mime->setData(kPaneMime, QByteArray::number(Index));
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}

void TRTVContext_Map::DoubleClick() {
    Select();
    SkipNextMouseDown = true;
    list_.ToggleFullScreenPane();
}

void TRTVContext_Map::TagPress(Qt::MouseButton button, QPoint screen) {
    Select();
    if (button != Qt::LeftButton || !Movable) return;
    Moving = true;
    LastCursor = screen;
}

void TRTVContext_Map::TagMove(QPoint screen) {
    if (!Moving || !FramePanel || !FramePanel->parentWidget()) return;
    QPoint delta = screen - LastCursor;
    LastCursor = screen;
    QWidget* parent = FramePanel->parentWidget();
    int left = FramePanel->x() + delta.x(), top = FramePanel->y() + delta.y();
    if (left < 0 || left > parent->width() - FramePanel->width()) return;
    if (top < 0 || top > parent->height() - FramePanel->height()) return;
    FramePanel->move(left, top);
}

void TRTVContext_Map::TagRelease() { Moving = false; }

bool TRTVContext_Map::eventFilter(QObject* watched, QEvent* event) {
    auto* mouse = dynamic_cast<QMouseEvent*>(event);
    if (watched == TagPanel || watched == TitleLabel || watched == InfoLabel) {
        if (!mouse) return false;
        if (event->type() == QEvent::MouseButtonPress)
            TagPress(mouse->button(), mouse->globalPosition().toPoint());
        else if (event->type() == QEvent::MouseMove)
            TagMove(mouse->globalPosition().toPoint());
        else if (event->type() == QEvent::MouseButtonRelease)
            TagRelease();
        else
            return false;
        return true;
    }
    if (watched != VideoPanel) return false;
    switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            DoubleClick();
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
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (qobject_cast<QTreeWidget*>(drag->source()) || drag->mimeData()->hasFormat(kPaneMime))
                drag->acceptProposedAction();
            else
                drag->ignore();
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
            Select();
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

void TRTVContext_Map::CloseClick() {
    Select();
    StopPlay();
}

void TRTVContext_Map::PictureClick() {
    Select();
    if (Can(TCompetenceList::Snapshot)) Play->Picture();
}

void TRTVContext_Map::RecordClick() {
    Select();
    if (!Can(TCompetenceList::Record)) return;
    if (Play->Recording)
        Play->StopRecord();
    else
        Play->Record(std::string());
}

void TRTVContext_Map::SoundClick() {
    Select();
    if (Play->SoundOn)
        Play->CloseSound();
    else
        Play->OpenSound();
}

void TRTVContext_Map::FullScreenClick() {
    Select();
    list_.ToggleFullScreenPane();
}

}  // namespace Client
