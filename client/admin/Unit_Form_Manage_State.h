#pragma once
// The state page: the recorders' health as the device-state poller last
// saw it, this computer's drives, the client's processor load and the
// live-view traffic, refreshed every second. GUI thread only.

#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QProgressBar;
class QLabel;
class QPushButton;

namespace Client {

class TPublicInfo;
class TCheckGrid;
class THistoryChart;

class TForm_Manage_State : public QWidget {
    Q_OBJECT
public:
    explicit TForm_Manage_State(TPublicInfo& info, QWidget* parent = nullptr);

    void StopRefresh() { Timer1->stop(); }
    void RefreshCpu();
    void RefreshLocalDisks();
    void RefreshHosts();
    void RefreshTraffic();
    // Writes the recorder grid as a spreadsheet; false with its message.
    bool ExportToExcel(const std::string& file);

    // Where the processor percentage and the live panes' rates come from
    // (the main window and the live view set them).
    std::function<int()> CpuPercent = [] { return 0; };
    std::function<std::vector<std::pair<bool, std::string>>()> PaneRates = [] {
        return std::vector<std::pair<bool, std::string>>();
    };

    TCheckGrid* ctGrid;
    TCheckGrid* ctGrid_Record;
    QProgressBar* RzProgressBar1;
    QProgressBar* RzProgressBar2;
    QLabel* RzLabel_CPU;
    THistoryChart* HeartMachine1;
    THistoryChart* TrafficChart;
    QPushButton* RzBmpButton1;
    QTimer* Timer1;

public slots:
    void Timer1Timer();
    void RzBmpButton1Click();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TPublicInfo& info_;
    bool running_ = false;
};

}  // namespace Client
