/*
 * Draws one day's recordings as seven rows of bars and turns mouse positions into a time and a
 * row. Moving the mouse writes the time into the hint label, and pressing selects a row. A double
 * click then combines the two: it reads the time back from the visible hint and looks it up in the
 * selected row's file list. The hint is therefore working state as well as display, and hiding it
 * also disables playing.
 */
#include "client/playback/Unit_Form_RePlay_TimeAxis.h"

#include "client/playback/Unit_VOD_TimeAxis.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace Client {

TForm_RePlay_TimeAxis::TForm_RePlay_TimeAxis(TVODFileLists& lists, QWidget* parent) : QWidget(parent), lists_(lists) {
    setObjectName("RzListView_Time");
    // Without mouse tracking, move events would arrive only with a button held and the hint would
    // not follow the pointer.
    setMouseTracking(true);
    setMinimumHeight(kScaleHeight + kRows * 16);
    hint_ = new QLabel("00:00:00", this);
    hint_->setObjectName("RzPanel_HintTime");
    hint_->setStyleSheet("background: #ffffe1; color: black; border: 1px solid #777;");
    hint_->setAlignment(Qt::AlignCenter);
    hint_->resize(57, 17);
    hint_->hide();
}

int TForm_RePlay_TimeAxis::LineX(int line) const { return TVODTimeAxis::LineX(width(), line); }

QRect TForm_RePlay_TimeAxis::RowRect(int row) const {
    // Whole-pixel rows leave the remainder unused at the bottom: a height of 140 gives (140 - 22)
    // / 7 = 16, so the rows end at y 133 and six pixels stay free.
    int rowHeight = (height() - kScaleHeight) / kRows;
    return QRect(0, kScaleHeight + row * rowHeight, width(), rowHeight);
}

int TForm_RePlay_TimeAxis::RowAt(int y) const {
    for (int row = 0; row < kRows; ++row)
        if (RowRect(row).contains(RowRect(row).left(), y)) return row;
    // The scale and the spare pixels under the last row belong to no row.
    return -1;
}

void TForm_RePlay_TimeAxis::SelectRow(int row) {
    // -1 is accepted and means no row is selected; other values outside 0 to 6 are ignored.
    // RowSelected is called even when the row was already selected.
    if (row < -1 || row >= kRows) return;
    selected_ = row;
    if (RowSelected) RowSelected(row);
    update();
}

void TForm_RePlay_TimeAxis::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(34, 34, 34));
    painter.setPen(Qt::white);
    for (int i = 0; i < TVODTimeAxis::kLines; ++i) {
        int x = LineX(i);
        painter.setPen(QColor(93, 93, 93));
        painter.drawLine(x, kScaleHeight - 6, x, kScaleHeight - 1);
        painter.setPen(Qt::white);
        // Marks are two hours apart: i = 5 is labelled 10:00 and i = 12 is labelled 24:00.
        painter.drawText(x - 14, 2, 40, 14, Qt::AlignLeft, QString("%1:00").arg(2 * i, 2, 10, QChar('0')));
    }
    for (int row = 0; row < kRows; ++row) {
        QRect r = RowRect(row);
        painter.fillRect(r, row == selected_ ? QColor(17, 17, 34) : QColor(34, 34, 34));
        painter.setPen(Qt::white);
        painter.drawText(r.left() + 4, r.top(), 14, r.height(), Qt::AlignVCenter, QString::number(row + 1));
        QRect bar(QPoint(LineX(0) + 2, r.top() + 3), QPoint(LineX(12) + 2, r.bottom() - 3));
        painter.fillRect(bar, QColor(55, 52, 50));
        {
            TVODPlayFileList& list = lists_.TimeAxisFiles[row];
            // The list stays locked while its records are read through bare pointers. The
            // enclosing block releases it before the grid is drawn.
            std::lock_guard guard(list.Mutex());
            for (int i = 0; i < list.Count(); ++i) {
                TVODPlayFile* file = list.Items(i);
                int x1 = 0, x2 = 0;
                // x1 and x2 are offsets from the bar's left edge; a record for which Segment
                // returns false is not drawn.
                if (TVODTimeAxis::Segment(bar.width(), file->StartTime, file->EndTime, x1, x2))
                    painter.fillRect(QRect(QPoint(bar.left() + x1, bar.top()), QPoint(bar.left() + x2, bar.bottom())),
                                     QColor(43, 104, 126));
            }
        }
        painter.setPen(QColor(51, 51, 51));
        painter.drawLine(r.left() + 18, r.top(), r.left() + 18, r.bottom());
        painter.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        painter.setPen(QColor(93, 93, 93));
        for (int i = 0; i < TVODTimeAxis::kLines; ++i) painter.drawPoint(LineX(i) + 2, r.bottom());
    }
}

void TForm_RePlay_TimeAxis::mouseMoveEvent(QMouseEvent* event) {
    QPoint at = event->position().toPoint();
    std::string text = TVODTimeAxis::HintText(at.x(), LineX(0), LineX(12));
    // The time depends on x alone, so the scale has to be excluded by y separately.
    if (text.empty() || at.y() < kScaleHeight) {
        hint_->hide();
        return;
    }
    hint_->setText(QString::fromStdString(text));
    hint_->move(at.x() + 5, std::max(0, at.y() - 20));
    hint_->show();
}

void TForm_RePlay_TimeAxis::leaveEvent(QEvent*) { hint_->hide(); }

void TForm_RePlay_TimeAxis::mousePressEvent(QMouseEvent* event) {
    // A double click starts with an ordinary press, so the row under the mouse is already selected
    // when mouseDoubleClickEvent runs.
    int row = RowAt(event->position().toPoint().y());
    if (row >= 0) SelectRow(row);
}

void TForm_RePlay_TimeAxis::mouseDoubleClickEvent(QMouseEvent*) {
    // Drops a double click that arrives while PlayRequested is still running, for example from a
    // nested event loop.
    if (handling_) return;
    handling_ = true;
    if (hint_->isVisible() && selected_ >= 0) {
        auto file = TVODTimeAxis::PlayFromTime(lists_.TimeAxisFiles[selected_], hint_->text().toStdString(),
                                               UserFolder ? UserFolder() : std::string());
        // No record found means nothing is played; otherwise ownership passes to the callback.
        if (file && PlayRequested) PlayRequested(std::move(file));
    }
    handling_ = false;
}

}  // namespace Client
