/*
 * Paints icons, title-bar buttons and gradients into new pixmaps with QPainter. The icon functions
 * start from a transparent square and derive their shapes from its side, so one function serves
 * different sizes; the info and question pictures differ only in the sign handed to a shared disc
 * painter.
 */
#include "client/lib/ZorvikWithUIPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Client::Lib {
namespace {

QPixmap Blank(int size) {
    // A new QPixmap has undefined contents, so it must be filled before anything is painted on it.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QPixmap DiscWithSign(int size, const QColor& color, const QString& sign) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(color.darker(140));
    p.setBrush(color);
    // The inset of half a pixel keeps the whole outline inside the picture: for size 16 the path
    // runs from 0.5 to 15.5 and a pen one pixel wide covers 0 to 16.
    p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    QFont font("DejaVu Sans");
    font.setBold(true);
    // A pixel size ties the sign to the picture and not to the screen's resolution: 32 gives 24.
    font.setPixelSize(size * 3 / 4);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, sign);
    return pixmap;
}

}  // namespace

QPixmap DrawErrorPicture(int size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 0, 0));
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    p.setPen(QPen(Qt::white, size / 8.0, Qt::SolidLine, Qt::RoundCap));
    // For size 32 the arms run from 9.6 to 22.4, drawn with a pen 4 wide.
    double a = size * 0.3, b = size * 0.7;
    p.drawLine(QPointF(a, a), QPointF(b, b));
    p.drawLine(QPointF(a, b), QPointF(b, a));
    return pixmap;
}

QPixmap DrawWarningPicture(int size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(size / 2.0, 0.5);
    triangle.lineTo(size - 0.5, size - 0.5);
    triangle.lineTo(0.5, size - 0.5);
    triangle.closeSubpath();
    p.setPen(QColor(150, 110, 0));
    p.setBrush(QColor(255, 210, 0));
    p.drawPath(triangle);
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(size * 2 / 3);
    p.setFont(font);
    p.setPen(Qt::black);
    // The text box leaves out the top sixth, where the triangle is narrow. For size 48 it spans 8
    // to 48, which moves the sign down into the broad part.
    p.drawText(QRect(0, size / 6, size, size * 5 / 6), Qt::AlignCenter, "!");
    return pixmap;
}

QPixmap DrawInfoPicture(int size) { return DiscWithSign(size, QColor(30, 100, 210), "i"); }

QPixmap DrawQuestionPicture(int size) { return DiscWithSign(size, QColor(30, 100, 210), "?"); }

QPixmap DrawTitleButtonPicture(int which, int size) {
    QPixmap pixmap = Blank(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(255, 255, 255, 90));
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(0.5, 0.5, size - 1.0, size - 1.0), 3, 3);
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(Qt::NoBrush);
    // The margin around the sign: size 20 gives 5.6, so the sign spans 5.6 to 14.4.
    double m = size * 0.28;
    if (which == 0) {
        p.drawLine(QPointF(m, size - m), QPointF(size - m, size - m));
    } else if (which == 1) {
        p.drawRect(QRectF(m, m, size - 2 * m, size - 2 * m));
    } else {
        // Values of which other than 0 and 1 also end up with this cross.
        p.drawLine(QPointF(m, m), QPointF(size - m, size - m));
        p.drawLine(QPointF(m, size - m), QPointF(size - m, m));
    }
    return pixmap;
}

QPixmap DrawGradientPicture(int width, int height, const QColor& top, const QColor& bottom) {
    // At least one pixel each way, because a painter cannot work on a null pixmap.
    QPixmap pixmap(std::max(width, 1), std::max(height, 1));
    QPainter p(&pixmap);
    QLinearGradient gradient(0, 0, 0, height);
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    p.fillRect(pixmap.rect(), gradient);
    return pixmap;
}

}  // namespace Client::Lib
