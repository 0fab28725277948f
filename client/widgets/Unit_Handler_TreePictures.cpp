/*
 * Paints the trees' state icons with QPainter on small transparent pixmaps, so no image files are
 * loaded. Plain paint functions each draw one shape, and a state is composed by calling several in
 * turn: the recorder or camera first, then a mark over its lower right corner. The first request
 * builds the whole set, indexed by TMyTree's picture values, and later requests get the same
 * vector.
 */
#include "client/widgets/Unit_Handler_TreePictures.h"

#include "client/widgets/Unit_Handler_MyTree.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace Client {
namespace {

// The shapes below use fixed coordinates meant for this size; changing it alone does not scale
// them.
constexpr int kSize = 16;

const QColor kOnline(40, 170, 70);
const QColor kOffline(150, 150, 150);

QPixmap Blank() {
    // A new QPixmap holds undefined pixels, so it has to be filled before anything is painted on
    // it.
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void Folder(QPainter& p) {
    p.setPen(QColor(170, 120, 20));
    p.setBrush(QColor(240, 190, 60));
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 2.5, 6, 2));
}

// A recorder: a flat box with a row of lights.
void Recorder(QPainter& p, const QColor& light) {
    p.setPen(QColor(60, 60, 70));
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(0.5, 5.5, 15, 6));
    p.setPen(Qt::NoPen);
    p.setBrush(light);
    // The lights start at x = 2, 5 and 8, each 2 wide with a gap of 1.
    for (int i = 0; i < 3; ++i) p.drawRect(QRectF(2 + i * 3, 8, 2, 2));
}

// A camera: body and lens, in colour.
void Camera(QPainter& p, const QColor& colour) {
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    p.drawRect(QRectF(1.5, 4.5, 9, 6));
    QPainterPath lens;
    lens.moveTo(10.5, 6.5);
    lens.lineTo(14.5, 4.5);
    lens.lineTo(14.5, 10.5);
    lens.lineTo(10.5, 8.5);
    lens.closeSubpath();
    p.drawPath(lens);
    p.drawLine(QPointF(5, 10.5), QPointF(5, 14.5));
}

void Cross(QPainter& p) {
    p.setPen(QPen(QColor(210, 30, 30), 2));
    p.drawLine(QPointF(10, 10), QPointF(15, 15));
    p.drawLine(QPointF(10, 15), QPointF(15, 10));
}

void PlayMark(QPainter& p) {
    QPainterPath triangle;
    triangle.moveTo(9, 9);
    triangle.lineTo(16, 12.5);
    triangle.lineTo(9, 16);
    triangle.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 120, 230));
    p.drawPath(triangle);
}

void RecordMark(QPainter& p) {
    p.setPen(QColor(120, 0, 0));
    p.setBrush(QColor(230, 20, 20));
    p.drawEllipse(QRectF(9.5, 9.5, 6, 6));
}

void PanTiltMark(QPainter& p) {
    p.setPen(QPen(QColor(230, 140, 0), 1.5));
    p.drawLine(QPointF(12.5, 8.5), QPointF(12.5, 15.5));
    p.drawLine(QPointF(9, 12), QPointF(16, 12));
    p.setBrush(QColor(230, 140, 0));
    p.drawEllipse(QRectF(11, 10.5, 3, 3));
}

void Group(QPainter& p) {
    p.setPen(QColor(30, 80, 160));
    p.setBrush(QColor(90, 150, 230));
    // Four squares of 5 with their corners at 1.5 and 8.5 on both axes.
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) p.drawRect(QRectF(1.5 + col * 7, 1.5 + row * 7, 5, 5));
}

void Scene(QPainter& p) {
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between the outer and the inner radius, which
        // gives five tips. Point 0 lies at -90 degrees, that is (8, 1), the top tip, since y grows
        // downwards; point 5 is an inner one at (8, 11.7).
        double radius = i % 2 == 0 ? 7.5 : 3.2;
        double angle = -M_PI / 2 + i * M_PI / 5;
        QPointF point(8 + radius * std::cos(angle), 8.5 + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    p.setPen(QColor(160, 100, 0));
    p.setBrush(QColor(250, 200, 40));
    p.drawPath(star);
}

// Takes a plain function pointer, so the lambdas passed in cannot capture; they reach the colours
// because those are at namespace scope.
QIcon Draw(void (*paint)(QPainter&)) {
    QPixmap pixmap = Blank();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p);
    // Painting has to end before the pixmap is copied into the icon, as a pixmap should not be
    // copied while a painter is active on it.
    p.end();
    return QIcon(pixmap);
}

}  // namespace

const std::vector<QIcon>& TreeStatePictures() {
    static const std::vector<QIcon> pictures = [] {
        // Sized by PicPTZ, which therefore has to stay the largest index used here; a picture
        // value added after it needs a larger set and its own entry.
        std::vector<QIcon> set(TMyTree::PicPTZ + 1);
        set[TMyTree::PicBranch] = Draw(Folder);
        set[TMyTree::PicHostOnline] = Draw([](QPainter& p) { Recorder(p, kOnline); });
        set[TMyTree::PicChannelOnline] = Draw([](QPainter& p) { Camera(p, kOnline); });
        set[TMyTree::PicGroup] = Draw(Group);
        set[TMyTree::PicScene] = Draw(Scene);
        set[TMyTree::PicHostOffline] = Draw([](QPainter& p) {
            Recorder(p, kOffline);
            Cross(p);
        });
        set[TMyTree::PicChannelOffline] = Draw([](QPainter& p) { Camera(p, kOffline); });
        set[TMyTree::PicPlaying] = Draw([](QPainter& p) {
            Camera(p, kOnline);
            PlayMark(p);
        });
        set[TMyTree::PicRecording] = Draw([](QPainter& p) {
            Camera(p, kOnline);
            RecordMark(p);
        });
        set[TMyTree::PicPTZ] = Draw([](QPainter& p) {
            Camera(p, kOnline);
            PanTiltMark(p);
        });
        return set;
    }();
    return pictures;
}

}  // namespace Client
