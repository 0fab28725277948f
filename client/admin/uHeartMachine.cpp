/*
 * Draws a scrolling line graph of one or more series. AddValue pushes a sample in at the end of a
 * series and repaints, and paintEvent walks back from the newest sample at the right towards the
 * left. Series, colour and context menu entry are found by the same index, and choosing an entry
 * shows or hides its line.
 */
#include "client/admin/uHeartMachine.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace Client {

THeartMachine::THeartMachine(QWidget* owner) : QWidget(owner), series_(1) {
    setObjectName("HeartMachine1");
    resize(100, 100);
    setMinimumSize(100, 60);
    menu_ = new QMenu(this);
    menu_->setObjectName("PopupMenu_Series");
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(mapToGlobal(at)); });
}

void THeartMachine::SetColorBackground(QColor colour) {
    background_ = colour;
    update();
}

void THeartMachine::SetColorGrid(QColor colour) {
    grid_ = colour;
    update();
}

void THeartMachine::SetHGridCount(int count) {
    // At least 1, because paintEvent divides the height by this count.
    hGridCount_ = std::max(count, 1);
    update();
}

QColor THeartMachine::SeriesColour(int index) {
    static const QColor colours[] = {
        QColor(255, 0, 0),     QColor(0, 255, 0),     QColor(255, 255, 0),   QColor(0, 0, 255),     QColor(255, 0, 255),
        QColor(0, 255, 255),   QColor(192, 192, 192), QColor(128, 128, 128), QColor(255, 255, 255), QColor(128, 0, 0),
        QColor(0, 128, 0),     QColor(128, 128, 0),   QColor(0, 0, 128),     QColor(128, 0, 128),   QColor(0, 128, 128),
        QColor(128, 128, 128), QColor(192, 192, 192)};
    constexpr int count = int(sizeof colours / sizeof colours[0]);
    // An index outside the 17 colours, such as -1 or 17, gets the last one.
    return colours[index >= 0 && index < count ? index : count - 1];
}

void THeartMachine::AddValue(int index, int v, const QString& caption) {
    // A value outside the limits is dropped without shifting the samples, so the graph stands
    // still for it.
    if (v > max_ || v < min_ || index < 0) return;
    // A series far above the last still adds only one.
    if (index >= int(series_.size())) series_.emplace_back();
    // With one series, index 5 adds a second and becomes 1, so the value lands in the new series.
    index = std::min(index, int(series_.size()) - 1);
    if (menu_->actions().size() < index + 1) {
        QPixmap swatch(12, 12);
        swatch.fill(SeriesColour(index));
        QAction* item = menu_->addAction(QIcon(swatch), caption);
        item->setCheckable(true);
        item->setChecked(true);
        connect(item, &QAction::triggered, this, [this, index] { ToggleSeries(index); });
    }
    menu_->actions()[index]->setText(caption);
    auto& samples = series_[size_t(index)].Samples;
    // Drops the oldest sample and frees the last place for the new one, so the length stays fixed.
    std::move(samples.begin() + 1, samples.end(), samples.begin());
    samples.back() = v;
    repaint();
}

void THeartMachine::ToggleSeries(int index) {
    Series& series = series_[size_t(index)];
    series.Visible = !series.Visible;
    // A checkable action flips itself when clicked; setting it from Visible keeps the tick and the
    // line in step.
    menu_->actions()[index]->setChecked(series.Visible);
    update();
}

// Turns a value into a pixel row, with larger values higher up. With limits 0 and 100 and a height
// of 100, value 0 gives row 99, 50 gives 50 and 100 gives 1. Equal limits use a span of 1 to avoid
// dividing by zero.
int THeartMachine::Y(int v, int h) const {
    double span = max_ == min_ ? 1.0 : double(max_ - min_);
    return int(std::lround((h - 2) - (h - 2) / span * (v - min_))) + 1;
}

void THeartMachine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int w = width(), h = height();
    painter.fillRect(rect(), background_);
    painter.setPen(QPen(grid_, 1));
    for (int k = 1; k < hGridCount_; ++k) painter.drawLine(0, k * (h / hGridCount_), w, k * (h / hGridCount_));
    for (int k = 0; k < hTickCount_; ++k) painter.drawLine(k * (w / hTickCount_), 0, k * (w / hTickCount_), h);
    // Whole pixels only: a width of 105 with 10 ticks gives steps of 10, so the newest sample sits
    // at 100.
    int step = w / hTickCount_;
    // Joining n samples takes n - 1 lines; the cap keeps the sample index below from going under
    // 0.
    int drawn = std::min(hTickCount_, kSamples - 1);
    for (int index = 0; index < int(series_.size()); ++index) {
        const Series& series = series_[size_t(index)];
        if (!series.Visible) continue;
        painter.setPen(QPen(SeriesColour(index), 1));
        QPoint last(step * hTickCount_, Y(series.Samples.back(), h));
        for (int j = 0; j < drawn; ++j) {
            QPoint next(step * (hTickCount_ - 1 - j), Y(series.Samples[size_t(kSamples - 2 - j)], h));
            painter.drawLine(last, next);
            last = next;
        }
    }
}

}  // namespace Client
