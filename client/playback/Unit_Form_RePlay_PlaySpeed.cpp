/*
 * Paints a speed track and lets the operator move a marker between the tops held in
 * TVODSpeed::kStops. The marker's y position is the chosen speed: an event filter on the two
 * labels moves it, and Post turns that y back into a level and queues it for the receiver. Speed
 * holds only the level to open with. Dragging or clicking does not change it, so a later show puts
 * the marker back on the level Speed was last given.
 */
#include "client/playback/Unit_Form_RePlay_PlaySpeed.h"

#include "client/core/Unit_Handler_WindowMessage.h"
#include "client/playback/Unit_VOD_Speed.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <iterator>

namespace Client {

namespace {

constexpr int kTrackHeight = 167;
constexpr int kMarkerWidth = 21;
constexpr int kMarkerHeight = 7;

// The track: a groove with one tick and caption per stop.
QPixmap TrackPicture() {
    QPixmap picture(TForm_RePlay_PlaySpeed::kWidth, kTrackHeight);
    picture.fill(QColor(45, 49, 52));
    QPainter painter(&picture);
    painter.setPen(QColor(93, 93, 93));
    painter.drawRect(0, 0, picture.width() - 1, picture.height() - 1);
    // The groove ends at kStops[5] + 7, the bottom edge of a marker resting on the last stop.
    painter.fillRect(29, 13, 3, TVODSpeed::kStops[5] - 13 + kMarkerHeight, QColor(20, 22, 24));
    static const char* const captions[] = {"4X", "2X", "1X", "1/2", "1/4", "单帧"};
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    // The stops and the captions share the index, so a stop added to kStops needs a caption at the
    // same place.
    for (size_t i = 0; i < std::size(TVODSpeed::kStops); ++i) {
        // The stops are marker tops; adding 7 / 2 = 3 puts the tick on the middle row of the
        // marker.
        const int y = TVODSpeed::kStops[i] + kMarkerHeight / 2;
        painter.setPen(QColor(72, 191, 223));
        painter.drawLine(44, y, 48, y);
        painter.setPen(QColor(208, 212, 218));
        painter.drawText(QRect(0, y - 6, 19, 12), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(captions[i]));
    }
    return picture;
}

}  // namespace

TForm_RePlay_PlaySpeed::TForm_RePlay_PlaySpeed(QObject* receiver, QWidget* owner)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), receiver_(receiver) {
    setObjectName("TForm_RePlay_PlaySpeed");
    setFixedSize(kWidth, kHeight);
    track_ = new QLabel(this);
    track_->setObjectName("Image_BK");
    track_->setGeometry(0, 0, kWidth, kTrackHeight);
    track_->setPixmap(TrackPicture());
    track_->installEventFilter(this);
    marker_ = new QLabel(this);
    marker_->setObjectName("Image_SpeedNode");
    // At x 20 and 21 wide the marker is centred on column 30, the middle of the groove (29 to 31).
    // MoveMarker keeps this x.
    marker_->setGeometry(20, TVODSpeed::TopOfLevel(0), kMarkerWidth, kMarkerHeight);
    marker_->setStyleSheet("background: rgb(234,157,1); border: 1px solid rgb(255,204,0);");
    marker_->installEventFilter(this);
}

void TForm_RePlay_PlaySpeed::ShowAt(QPoint topLeft, int speed) {
    // Speed must be set before show(), because showEvent places the marker from it again.
    Speed = speed;
    MoveMarker(TVODSpeed::TopOfLevel(Speed));
    move(topLeft);
    show();
}

void TForm_RePlay_PlaySpeed::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    setFixedWidth(kWidth);
    MoveMarker(TVODSpeed::TopOfLevel(Speed));
}

int TForm_RePlay_PlaySpeed::MarkerTop() const { return marker_->y(); }

void TForm_RePlay_PlaySpeed::MoveMarker(int top) { marker_->move(marker_->x(), top); }

void TForm_RePlay_PlaySpeed::Post() {
    // The event queue owns the posted message and deletes it after delivery. The receiver handles
    // it later, not inside the mouse event.
    QCoreApplication::postEvent(receiver_, new TWindowMessage(kMessage, TVODSpeed::LevelOfTop(MarkerTop()), 0));
}

bool TForm_RePlay_PlaySpeed::eventFilter(QObject* watched, QEvent* event) {
    if (watched != marker_ && watched != track_) return QWidget::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Global coordinates are needed because the marker moves under the mouse, which would shift a
    // y measured inside it.
    const int y = int(mouse->globalPosition().y());
    if (watched == marker_) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                dragging_ = true;
                pressY_ = y;
                pressTop_ = MarkerTop();
                return true;
            case QEvent::MouseMove:
                // The wanted top is the top at the press plus the mouse travel: pressed at 300
                // with top 40, then moved to 325, gives 65. DragStop gets this and the present
                // top.
                if (dragging_) MoveMarker(TVODSpeed::DragStop(pressTop_ + y - pressY_, MarkerTop()));
                return true;
            case QEvent::MouseButtonRelease:
                dragging_ = false;
                // The level goes out once, on release, not at each step of the drag.
                Post();
                return true;
            default:
                return false;
        }
    }
    if (event->type() != QEvent::MouseButtonPress) return false;
    // One stop towards the click.
    const int at = int(mouse->position().y());
    const int* stop = std::find(std::begin(TVODSpeed::kStops), std::end(TVODSpeed::kStops), MarkerTop());
    if (stop != std::end(TVODSpeed::kStops)) {
        // Below the marker's bottom edge moves to the next stop, above its top to the previous
        // one. A click level with the marker or beyond an end stop moves nothing, yet the level is
        // still posted.
        if (at > MarkerTop() + kMarkerHeight && stop + 1 != std::end(TVODSpeed::kStops))
            MoveMarker(stop[1]);
        else if (at < MarkerTop() && stop != std::begin(TVODSpeed::kStops))
            MoveMarker(stop[-1]);
    }
    Post();
    return true;
}

}  // namespace Client
