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
class THeartMachine;
class THeatPanel;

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
    // The name the workbook is saved under: the typed name with the workbook's
    // own ".xlsx" extension (an ".xls" name would promise the older format).
    static std::string WorkbookName(const std::string& typed);

    // The live-view panes: playing flag and rate text ("512kbps") of each.
    using TPaneRates = std::function<std::vector<std::pair<bool, std::string>>()>;
    // Where every state page reads the panes (the live view's module sets it).
    static void SetPaneSource(TPaneRates source);

    // Where the processor percentage and the panes' rates come from: the
    // client process's load as the main window measured it last, and the
    // panes of the live view.
    std::function<int()> CpuPercent;
    TPaneRates PaneRates;

    TCheckGrid* ctGrid;
    TCheckGrid* ctGrid_Record;
    QProgressBar* RzProgressBar1;
    QProgressBar* RzProgressBar2;
    QLabel* RzLabel_CPU;
    THeartMachine* HeartMachine1;
    QWidget* RzPanel6;
    THeatPanel* TrafficChart;
    QPushButton* RzBmpButton1;
    QTimer* Timer1;

public slots:
    void Timer1Timer();
    void RzBmpButton1Click();

private:
    void AddDriveRow(const std::string& root);

    TPublicInfo& info_;
    bool running_ = false;
};

}  // namespace Client
