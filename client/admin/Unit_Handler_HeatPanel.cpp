/*
 * Draws a line chart of traffic values. AddValue stores a value and repaints; the paint event of
 * drawing_ is caught by eventFilter and handed to PaintDrawing, which works out capacity_, the
 * scale and the label texts along with the lines. The capacity_ that AddValue trims by therefore
 * comes from the last paint, and is 0 before the first.
 */
#include "client/admin/Unit_Handler_HeatPanel.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Client {

THeatPanel::THeatPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("THeatPanel");
    if (parent) {
        auto* fill = parent->layout() ? parent->layout() : new QVBoxLayout(parent);
        fill->addWidget(this);
    }
    setMinimumSize(120, 80);
    drawing_ = new QWidget(this);
    drawing_->setObjectName("HeatPanel_Drawing");
    // PaintDrawing fills the whole rectangle, which this attribute requires, as Qt then skips
    // erasing the background.
    drawing_->setAttribute(Qt::WA_OpaquePaintEvent);
    drawing_->installEventFilter(this);
    for (int i = 0; i < kLabels; ++i) {
        labels_[i] = new QLabel(LabelText(0), this);
        labels_[i]->setObjectName(QString("HeatPanel_Label%1").arg(i));
        labels_[i]->setStyleSheet("background: transparent; font-size: 9px;");
        labels_[i]->setGeometry(3, height() - 10 * i - 5, 47, 12);
    }
}

int THeatPanel::ScaleFor(int largest) {
    // Seven steps of 128 reach 896, so a largest of 1000 moves on to 256. The long long product
    // can't overflow.
    int s = 128;
    while (7LL * s < largest) s *= 2;
    return s;
}

QString THeatPanel::LabelText(int value) {
    if (value >= 1024) return QString::number(value / 1024.0, 'f', 1) + "Mb/s";
    return QString::number(value) + "Kb/s";
}

void THeatPanel::AddValue(int v) {
    values_.push_front(v);
    largest_ = std::max(largest_, v);
    while (int(values_.size()) > capacity_) values_.pop_back();
    drawing_->repaint();
}

void THeatPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    drawing_->setGeometry(50, 0, std::max(width() - 50, 0), height());
    // The labels climb 10 pixels apiece from the bottom.
    for (int i = 0; i < kLabels; ++i) labels_[i]->move(3, height() - 10 * i - 15);
}

bool THeatPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == drawing_ && event->type() == QEvent::Paint) {
        PaintDrawing();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void THeatPanel::PaintDrawing() {
    QPainter painter(drawing_);
    int w = drawing_->width(), h = drawing_->height();
    painter.fillRect(drawing_->rect(), Qt::black);
    painter.setPen(QColor(0, 128, 0));
    int lines = 0;
    for (int x = w; x > 0; x -= 10, ++lines) painter.drawLine(x, 0, x, h);
    // One more point than lines, to reach the left edge: a width of 200 has 20 lines and 21
    // points, the last at x 0.
    capacity_ = lines + 1;
    for (int y = h; y > 0; y -= 10) painter.drawLine(0, y, w, y);
    int s = ScaleFor(largest_);
    for (int i = 0; i < kLabels; ++i) {
        labels_[i]->setText(LabelText(s * (i + 1)));
        labels_[i]->setProperty("Tag", s * (i + 1));
    }
    painter.setPen(QColor(255, 0, 0));
    QPoint last(w, 0);
    // A scale step spans about one 10-pixel grid row: with s at 128 a unit is 12, and a value of
    // 256 rises 21 pixels.
    int unit = std::max(s / 10, 1);
    for (int k = 0; k < int(values_.size()); ++k) {
        QPoint next(w - 10 * k, h - values_[size_t(k)] / unit);
        painter.drawLine(last, next);
        last = next;
    }
}

}  // namespace Client
