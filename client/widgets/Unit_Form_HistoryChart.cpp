/*
 * Keeps the latest 120 values and draws them as a line over a grid, scaled to the largest value
 * allowed or seen; the scale never shrinks again.
 */
#include "client/widgets/Unit_Form_HistoryChart.h"

#include <QPainter>

namespace Client {

namespace {
constexpr size_t kKept = 120;
}

THistoryChart::THistoryChart(QWidget* parent, const char* name, int maxValue) : QWidget(parent), max_(maxValue) {
    setObjectName(name);
    setMinimumSize(200, 100);
}

void THistoryChart::AddValue(int value) {
    values_.push_back(value);
    if (values_.size() > kKept) values_.pop_front();
    // A traffic chart without a fixed maximum grows with its values.
    if (value > max_) max_ = value;
    update();
}

void THistoryChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(QColor(0, 110, 0));
    for (int i = 1; i < 8; ++i) painter.drawLine(0, height() * i / 8, width(), height() * i / 8);
    // The added 1 keeps the step above zero in a widget narrower than 22 pixels, where the loop
    // would otherwise not end.
    for (int x = width(); x > 0; x -= width() / 22 + 1) painter.drawLine(x, 0, x, height());
    if (values_.size() < 2 || max_ <= 0) return;
    painter.setPen(QPen(QColor(0, 255, 0), 1.5));
    double step = double(width()) / double(kKept - 1);
    QPolygonF line;
    // At width 238 the step is 2, so three values stand at 234, 236 and 238; the line grows
    // leftwards until 120 values span the width.
    double x = width() - step * double(values_.size() - 1);
    for (int v : values_) {
        // At height 100, zero is drawn at y 99 and the maximum at y 1.
        line << QPointF(x, height() - 1 - double(v) * (height() - 2) / max_);
        x += step;
    }
    painter.drawPolyline(line);
}

}  // namespace Client
