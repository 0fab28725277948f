#pragma once
// The traffic chart: a black drawing panel with a 10-pixel grid and the
// latest values from the right edge, and a column of seven scale labels
// whose scale doubles while the largest value ever added outgrows it.
// It keeps one value per 10 pixels of width. GUI thread only.

#include <QWidget>

#include <deque>

class QLabel;

namespace Client {

class THeatPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabels = 7;

    // Builds the chart inside parent, filling it.
    explicit THeatPanel(QWidget* parent);

    // Adds v (kbit/s) as the newest value and repaints.
    void AddValue(int v);
    // The scale step for a largest value: 128 doubled while 7 steps are
    // below it.
    static int ScaleFor(int largest);
    // 256 -> "256Kb/s", 1024 -> "1.0Mb/s".
    static QString LabelText(int value);

    const std::deque<int>& Values() const { return values_; }
    int Capacity() const { return capacity_; }
    int Largest() const { return largest_; }
    QLabel* Label(int i) const { return labels_[i]; }
    QWidget* DrawingPanel() const { return drawing_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PaintDrawing();

    QWidget* drawing_;
    QLabel* labels_[kLabels];
    std::deque<int> values_;  // newest first
    int capacity_ = 0;
    int largest_ = 0;
};

}  // namespace Client
