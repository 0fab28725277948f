#pragma once
// A line chart of the last 100 values of each of its series, drawn over a
// grid with the newest value at the right edge; a popup menu shows or hides
// each series. Values outside Min..Max are not taken. GUI thread only.

#include <QColor>
#include <QWidget>

#include <array>
#include <vector>

class QMenu;

namespace Client {

class THeartMachine : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSamples = 100;

    explicit THeartMachine(QWidget* owner);

    void SetColorBackground(QColor colour);
    void SetColorGrid(QColor colour);
    void SetHGridCount(int count);
    void SetHTickCount(int count) { hTickCount_ = std::max(count, 1); }
    void SetMin(int value) { min_ = value; }
    void SetMax(int value) { max_ = value; }
    QColor ColorBackground() const { return background_; }
    QColor ColorGrid() const { return grid_; }
    int HGridCount() const { return hGridCount_; }
    int HTickCount() const { return hTickCount_; }
    int Min() const { return min_; }
    int Max() const { return max_; }

    // Adds v as the newest sample of series index (a new series when index
    // is above the last one) and draws the chart.
    void AddValue(int index, int v, const QString& caption);
    // The samples of series index, oldest first.
    const std::array<int, kSamples>& Samples(int index) const { return series_.at(size_t(index)).Samples; }
    bool SeriesVisible(int index) const { return series_.at(size_t(index)).Visible; }
    int SeriesCount() const { return int(series_.size()); }
    QMenu* PopupMenu() const { return menu_; }
    // The series' line colour.
    static QColor SeriesColour(int index);
    // Where value v is drawn on a chart of height h.
    int Y(int v, int h) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Series {
        std::array<int, kSamples> Samples{};
        bool Visible = true;
    };
    void ToggleSeries(int index);

    QColor background_ = Qt::black;
    QColor grid_ = QColor(0, 128, 0);
    int hGridCount_ = 5;
    int hTickCount_ = 10;
    int min_ = 1;
    int max_ = 10;
    std::vector<Series> series_;
    QMenu* menu_;
};

}  // namespace Client
