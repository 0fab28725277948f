/*
 * Builds one playback pane's widgets and keeps them in step with its player. BuildPanels comes
 * first, since it creates the widgets and the window handle that PlayFile hands to the player.
 * Button clicks go through ClickButton, mouse and drag events through eventFilter, and both call
 * the list to select or enlarge a pane. Arrange places the widgets from the frame's size, while
 * UpdateTag derives glyphs, caption and slider from the player's state and the rights. While
 * ZoomMode is set, Arrange leaves the video window's rectangle alone and dragging moves the
 * picture instead of the pane.
 */
#include "client/playback/Unit_VOD_Context.h"

#include "client/model/Unit_Resource_RemoteChannel.h"
#include "client/playback/Unit_VOD_ButtonPictures.h"
#include "client/playback/Unit_VOD_ContextList.h"
#include "client/playback/Unit_VOD_Env.h"
#include "client/widgets/Unit_Handler_VideoWindow.h"

#include <QApplication>
#include <QDrag>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSlider>
#include <QToolButton>

namespace Client {

namespace {

const char* const kPaneMime = "application/x-marlune-vod-pane";

// Pads to six hex digits so that leading zeros survive: 0x00C8FA gives "#00c8fa".
QString Rgb(unsigned rgb) { return QString("#%1").arg(rgb, 6, 16, QChar('0')); }

}  // namespace

TVODContext::TVODContext(TVODEnv& env, TVODContextList* list) : Play(env), env_(env), list_(list) {}

TVODContext::~TVODContext() { delete dragFrom_; }

void TVODContext::BuildPanels(QWidget* host, QMenu* menu, int aspect) {
    Aspect = aspect;
    menu_ = menu;
    outer_ = new QFrame(host);
    outer_->setObjectName(QString("VODPane_%1").arg(PaneNumber));
    outer_->setGeometry(-200, 0, 200, 150);
    // Has to follow setObjectName, because the style's selector is built from that name.
    SetBorderColour(border_);

    tag_ = new QWidget(outer_);
    tag_->setObjectName("TagPanel");
    tag_->setAutoFillBackground(true);
    tag_->setStyleSheet("background: #2d3134; color: #48bfdf;");
    caption_ = new QLabel(tag_);
    caption_->setObjectName("Label_Caption");
    caption_->setStyleSheet("background: transparent; color: #ea9d01; font-family: '宋体'; font-size: 9pt;");
    caption_->move(30, 2);
    static const char* hints[ButtonCount] = {"抓图", "录像到本地", "下载", "全屏", "关闭"};
    static const char* names[ButtonCount] = {"Button_Snapshot", "Button_Record", "Button_Download", "Button_FullScreen",
                                             "Button_Close"};
    for (int b = 0; b < ButtonCount; ++b) {
        auto* button = new QToolButton(tag_);
        button->setObjectName(names[b]);
        button->setToolTip(QString::fromUtf8(hints[b]));
        button->setIconSize(QSize(14, 12));
        button->setAutoRaise(true);
        button->resize(18, 14);
        connect(button, &QToolButton::clicked, this, [this, b] { ClickButton(Button(b)); });
        buttons_[b] = button;
        // glyphs_ already holds this number, but SetGlyph still draws it because the button has no
        // icon yet.
        SetGlyph(Button(b), glyphs_[b]);
    }
    container_ = new QWidget(outer_);
    container_->setObjectName("VideoContainer");
    container_->setStyleSheet("background: #202020;");
    video_ = new QWidget(container_);
    video_->setObjectName("VideoWindow");
    video_->setAutoFillBackground(true);
    video_->setAcceptDrops(true);
    video_->installEventFilter(this);
    background_ = new QLabel(video_);
    background_->setObjectName("Background");
    background_->setAlignment(Qt::AlignCenter);
    background_->setStyleSheet(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2a2d31, stop:1 #18191b);"
        "color: #4f535c; font-size: 14pt;");
    background_->setText("Marlune");
    background_->installEventFilter(this);
    tag_->installEventFilter(this);
    caption_->installEventFilter(this);
    slider_ = new QSlider(Qt::Vertical, outer_);
    slider_->setObjectName("ZoomSlider");
    slider_->setRange(0, 10);
    slider_->hide();
    // Zooms on release rather than on a change of value, so the setValue(0) in ZoomOff does not
    // lead back into ZoomTo.
    connect(slider_, &QSlider::sliderReleased, this, [this] { ZoomTo(slider_->value()); });
    TVideoWindow::Prepare(video_, QColor(0x20, 0x20, 0x20));
    // winId makes the native window exist. The handle is atomic because FindByWindow compares it
    // on the control callback's thread.
    handle_ = static_cast<uintptr_t>(video_->winId());
    Arrange(ShowTag);
    UpdateTag();
}

// Before BuildPanels the colour is just stored, to be applied there. The selector uses the object
// name to keep the border off the labels inside, which are QFrames too. That name stays the same
// when Swap renumbers the pane.
void TVODContext::SetBorderColour(unsigned rgb) {
    border_ = rgb;
    if (outer_)
        outer_->setStyleSheet(QString("QFrame#%1 { background: #202020; border: %2px solid %3; }")
                                  .arg(outer_->objectName())
                                  .arg(kBorder)
                                  .arg(Rgb(rgb)));
}

void TVODContext::ShowBackground(bool shown) {
    if (!background_) return;
    if (shown)
        background_->setGeometry(0, 0, video_->width(), video_->height());
    else
        background_->move(-background_->width(), 0);
    background_->setVisible(shown);
}

// A refusal comes before anything changes, so file_ and the player stay as they were. Otherwise
// file_ is replaced before the start; UpdateTag and ClickButton later read Location and PlayKind
// from it.
bool TVODContext::PlayFile(const TVODPlayFile& file) {
    if (!env_.Can(TVODEnv::RightPlayback, file.ChannelID)) {
        env_.Show("此通道无回放权限", 2);
        return false;
    }
    file_ = file;
    int result = Play.Play(file_, WindowHandle());
    ShowBackground(false);
    return result == 1;
}

void TVODContext::PlayInstead(const TVODPlayFile& file) {
    StopPlay();
    PlayFile(file);
    UpdateTag();
}

void TVODContext::StopPlay() {
    Play.Stop();
    TVideoWindow::Clear(video_);
    // Comes before ShowBackground, which copies the video window's size: ZoomOff first brings a
    // zoomed picture back to the container's size.
    ZoomOff();
    ShowBackground(true);
}

// Works from the frame's current size, so callers set its geometry first. For the 200 x 150 frame
// of BuildPanels with the bar shown, the container gets top 3 + 18 = 21, width 200 - 6 = 194 and
// height 150 - 18 - 6 = 126.
void TVODContext::Arrange(bool showTag) {
    ShowTag = showTag;
    if (!outer_) return;
    int width = outer_->width(), height = outer_->height();
    int tagHeight = showTag ? kTagHeight : 0;
    tag_->setGeometry(kBorder, kBorder, width - 2 * kBorder, tagHeight);
    tag_->setVisible(showTag);
    if (showTag) {
        int barWidth = tag_->width();
        caption_->move(30, (kTagHeight - caption_->height()) / 2 + 1);
        // Right-aligned, 18 pixels each: in a bar 194 wide the first of the five starts at 194 -
        // 90 = 104 and the last at 176.
        for (int b = 0; b < ButtonCount; ++b)
            buttons_[b]->setGeometry(barWidth - (ButtonCount - b) * 18, (kTagHeight - 14) / 2, 18, 14);
    }
    container_->setGeometry(kBorder, kBorder + tagHeight, width - 2 * kBorder, height - tagHeight - 2 * kBorder);
    if (!ZoomMode) {
        TPaneRect rect = TVODLayout::VideoRect(Aspect, width, height, tagHeight, kBorder);
        // The video window is a child of the container, so the container's origin is subtracted:
        // with the bar shown, pane position (3, 21) becomes (0, 0).
        if (Aspect == 1 || Aspect == 2)  // placed in pane coordinates
            video_->setGeometry(rect.Left - kBorder, rect.Top - kBorder - tagHeight, rect.Width, rect.Height);
        else
            video_->setGeometry(0, 0, container_->width(), container_->height());
        // Shown, not visible: while another module is in front the window is
        // hidden, and the pane still takes its new size then.
        if (!background_->isHidden()) background_->setGeometry(0, 0, video_->width(), video_->height());
    }
    outer_->update();
}

void TVODContext::SetGlyph(Button b, int glyph) {
    if (glyphs_[b] == glyph && !buttons_[b]->icon().isNull()) return;
    glyphs_[b] = glyph;
    buttons_[b]->setProperty("glyph", glyph);
    buttons_[b]->setIcon(QIcon(TVODButtonPictures::Glyph(glyph, QSize(14, 12))));
}

void TVODContext::UpdateTag() {
    if (!outer_) return;
    if (!Play.Playing) {
        const int idle[ButtonCount] = {0, 3, 6, 12, 15};
        for (int b = 0; b < ButtonCount; ++b) SetGlyph(Button(b), idle[b]);
        caption_->clear();
        background_->setText("Marlune");
    } else {
        int glyph[ButtonCount] = {1, 4, 7, 13, 16};
        // Later lines override earlier ones, so a missing right wins over a running recording.
        // With recording on, sound open, PlayKind 1, Location not 1 and all rights held, the
        // download glyph goes 7, 8, 6 and the row ends as 1, 5, 6, 13, 16.
        if (Play.Recording) glyph[RecordButton] = 5;
        if (Play.SoundOpen) glyph[DownloadButton] = 8;
        if (file_.Location == 1) glyph[RecordButton] = 3;
        if (file_.Location == 1 || file_.PlayKind == 1) glyph[DownloadButton] = 6;
        const std::string& channel = Play.ChannelID();
        if (!env_.Can(TVODEnv::RightSnapshot, channel)) glyph[Snapshot] = 0;
        if (!env_.Can(TVODEnv::RightRecord, channel)) glyph[RecordButton] = 3;
        if (!env_.Can(TVODEnv::RightDownload, channel)) glyph[DownloadButton] = 6;
        for (int b = 0; b < ButtonCount; ++b) SetGlyph(Button(b), glyph[b]);
        background_->setText(QString::fromUtf8("正在连接视频......"));
        static const char* speeds[] = {"(1/4)", "(1/2)", "(1X)", "(2X)", "(4X)"};
        // Levels -2 to 2 map to entries 0 to 4, so level 1 gives "(2X)". A level outside that
        // range shows no speed, and a pause replaces the speed text.
        std::string speed = Play.SpeedLevel >= -2 && Play.SpeedLevel <= 2 ? speeds[Play.SpeedLevel + 2] : "";
        if (Play.Paused) speed = "(暂停)";
        if (TRemoteChannel* item = env_.FindChannel(channel)) {
            caption_->setText(QString::fromStdString(item->ChannelName + speed));
            caption_->adjustSize();
            caption_->move(30, caption_->y());
        }
    }
    int tagHeight = ShowTag ? kTagHeight : 0;
    if (ZoomMode) {
        int h = outer_->height() - tagHeight - 30;
        slider_->setGeometry(outer_->width() - 20 - 10, outer_->height() - tagHeight - h - 10, 20, h);
        slider_->show();
        slider_->raise();
    } else {
        slider_->hide();
    }
}

void TVODContext::Select() {
    if (list_) list_->Select(PaneNumber);
}

void TVODContext::ZoomOn() { ZoomMode = true; }

// Does nothing outside zoom mode, so StopPlay can call it without a test. The video window fills
// the container here; the next Arrange applies the aspect setting again.
void TVODContext::ZoomOff() {
    if (!ZoomMode) return;
    ZoomMode = false;
    if (slider_) slider_->setValue(0);
    if (video_) video_->setGeometry(0, 0, container_->width(), container_->height());
}

// ZoomRect supplies the size for the slider position. Its corner is replaced by the current one,
// so that the picture starts from where it was dragged, and ClampZoom then adjusts the result to
// the pane.
void TVODContext::ZoomTo(int position) {
    if (!outer_) return;
    int tagHeight = ShowTag ? kTagHeight : 0;
    TPaneRect rect = TVODLayout::ZoomRect(position, outer_->width(), outer_->height(), tagHeight);
    rect.Left = video_->x();
    rect.Top = video_->y();
    TVODLayout::ClampZoom(rect, outer_->width(), outer_->height(), tagHeight);
    video_->setGeometry(rect.Left, rect.Top, rect.Width, rect.Height);
}

// Selects first, since ToggleEnlarge works on the list's current pane. SetGlyph changes just the
// picture and leaves the button clickable, so the conditions behind the glyphs are tested again
// here.
void TVODContext::ClickButton(Button button) {
    Select();
    const std::string& channel = Play.ChannelID();
    switch (button) {
        case Snapshot:
            if (env_.Can(TVODEnv::RightSnapshot, channel)) Play.Picture();
            break;
        case RecordButton:
            if (Play.Playing && file_.Location != 1 && env_.Can(TVODEnv::RightRecord, channel))
                Play.Recording ? Play.StopRecord() : Play.Record();
            break;
        case DownloadButton:
            if (Play.Playing && file_.Location != 1 && file_.PlayKind != 1 && env_.Can(TVODEnv::RightDownload, channel))
                Play.Download();
            break;
        case FullScreen:
            if (list_) list_->ToggleEnlarge();
            break;
        case Close:
            StopPlay();
            break;
        default:
            break;
    }
}

// Returning true keeps the event from the watched widget. The video window and its background
// label count as one surface; a press on the bar or caption selects the pane and is passed on.
bool TVODContext::eventFilter(QObject* watched, QEvent* event) {
    bool onVideo = watched == video_ || watched == background_;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            Select();
            if (!onVideo) return false;
            // Set by a double click: the next press on the video selects the pane but starts no
            // drag and opens no menu.
            if (skipNextPress_) {
                skipNextPress_ = false;
                return true;
            }
            if (mouse->button() == Qt::LeftButton) {
                delete dragFrom_;
                dragFrom_ = new QPoint(mouse->globalPosition().toPoint());
                pictureDrag_ = ZoomMode;
                paneDragArmed_ = !ZoomMode;
            } else if (mouse->button() == Qt::RightButton && menu_) {
                menu_->popup(mouse->globalPosition().toPoint());
            }
            return true;
        }
        case QEvent::MouseMove: {
            if (!onVideo || !dragFrom_) return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            QPoint now = mouse->globalPosition().toPoint();
            if (pictureDrag_) {
                int tagHeight = ShowTag ? kTagHeight : 0;
                // Screen coordinates are used because the window itself moves under the mouse.
                // dragFrom_ advances with each move, so just the newest step is added: left -20
                // and a move from 100 to 110 give -10 before clamping.
                TPaneRect rect{video_->x() + now.x() - dragFrom_->x(), video_->y() + now.y() - dragFrom_->y(),
                               video_->width(), video_->height()};
                TVODLayout::ClampZoom(rect, outer_->width(), outer_->height(), tagHeight);
                video_->move(rect.Left, rect.Top);
                *dragFrom_ = now;
            } else if (paneDragArmed_ && (now - *dragFrom_).manhattanLength() >= QApplication::startDragDistance()) {
                // Disarmed before exec, which runs its own event loop until the drag ends, so that
                // further moves cannot start a second drag.
                paneDragArmed_ = false;
                auto* drag = new QDrag(video_);
                auto* data = new QMimeData;
                data->setData(kPaneMime, QByteArray::number(PaneNumber));
                drag->setMimeData(data);
                drag->exec(Qt::MoveAction);
            }
            return true;
        }
        case QEvent::MouseButtonRelease:
            pictureDrag_ = paneDragArmed_ = false;
            delete dragFrom_;
            dragFrom_ = nullptr;
            return onVideo;
        case QEvent::MouseButtonDblClick:
            if (!onVideo) return false;
            Select();
            skipNextPress_ = true;
            if (list_) list_->ToggleEnlarge();
            return true;
        case QEvent::DragEnter:
            if (onVideo) static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
            return onVideo;
        case QEvent::Drop: {
            if (!onVideo || !list_) return false;
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasFormat(kPaneMime)) {
                // The dragged pane is the list's current one, because the press that began the
                // drag selected it; the number in the mime data is not read. Dropping a pane on
                // itself swaps nothing.
                TVODContext* dragged = list_->Current();
                if (dragged && dragged != this) list_->Swap(dragged, this);
                drop->acceptProposedAction();
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace Client
