#pragma once
// A small line chart of the latest values (black background, green grid),
// newest at the right. GUI thread only.

#include <QWidget>

#include <deque>

namespace Client {

class THistoryChart : public QWidget {
    Q_OBJECT
public:
    THistoryChart(QWidget* parent, const char* name, int maxValue);

    void AddValue(int value);
    const std::deque<int>& Values() const { return values_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int max_;
    std::deque<int> values_;
};

}  // namespace Client
