/*
 * Draws the direction pad and tells which part of it a press hits. Pad and Sector share one
 * geometry, a disc of radius 50 around (60, 60), and one set of turn codes, so a code from Sector
 * can go straight into Pad to light the arrow that was pressed. Lens is a plain table lookup, and
 * nothing keeps state between calls.
 */
#include "client/widgets/Unit_Handler_PTZPictures.h"

#include <QColor>
#include <QPainter>
#include <QPointF>

#include <cmath>
#include <numbers>

namespace Client {

QPixmap TPTZPictures::Pad(int lit) {
    QPixmap picture(120, 120);
    picture.fill(Qt::transparent);
    QPainter paint(&picture);
    paint.setRenderHint(QPainter::Antialiasing);
    paint.setPen(Qt::NoPen);
    paint.setBrush(QColor(107, 108, 110));
    paint.drawEllipse(QPoint(60, 60), 50, 50);
    paint.setBrush(lit == kPadCentre ? QColor(72, 191, 223) : QColor(70, 72, 75));
    paint.drawEllipse(QPoint(60, 60), 25, 25);
    // Turn codes by angle (0 degrees right, counter-clockwise).
    static const int kCodeAt[8] = {3, 6, 0, 4, 2, 5, 1, 7};
    for (int k = 0; k < 8; ++k) {
        paint.save();
        paint.translate(60, 60);
        // Qt turns clockwise for positive angles, so the minus sign makes k run counter-clockwise
        // as kCodeAt expects: k = 2 points up and carries code 0.
        paint.rotate(-45.0 * k);
        paint.setBrush(kCodeAt[k] == lit ? QColor(72, 191, 223) : QColor(220, 220, 220));
        const QPointF arrow[3] = {QPointF(46, 0), QPointF(34, -7), QPointF(34, 7)};
        paint.drawPolygon(arrow, 3);
        paint.restore();
    }
    return picture;
}

int TPTZPictures::Sector(int x, int y) {
    double dx = x - 60, dy = y - 60;
    double r = std::sqrt(dx * dx + dy * dy);
    if (r > 50) return kPadNone;
    if (r < 26) return kPadCentre;
    auto tanDeg = [](double deg) { return std::tan(deg * std::numbers::pi / 180.0); };
    // Each sign tells on which side of a sector edge the press lies, with y growing downwards. A
    // press at (90, 60) gives a = 12.4, b = -72.4 and d = -12.4, hence 3, right.
    double a = dy - tanDeg(-22.5) * dx, b = dy - tanDeg(67.5) * dx;
    double c = dy - tanDeg(-67.5) * dx, d = dy - tanDeg(22.5) * dx;
    if (a > 0 && b > 0) return c > 0 ? 1 : 5;
    if (a > 0) return d > 0 ? 7 : 3;
    if (b > 0) return d > 0 ? 2 : 4;
    return c > 0 ? 6 : 0;
}

const TPTZPictures::TLens& TPTZPictures::Lens(int kind) {
    static const TLens kLenses[kLensCount] = {{"Image_Zoom_Down", "调焦", "+"},  {"Image_Zoom_Up", "调焦", "-"},
                                              {"Image_Fouce_Down", "聚焦", "+"}, {"Image_Fouce_Up", "聚焦", "-"},
                                              {"Image_Iris_Down", "光圈", "+"},  {"Image_Iris_Up", "光圈", "-"}};
    return kLenses[kind < 0 || kind >= kLensCount ? 0 : kind];
}

}  // namespace Client
