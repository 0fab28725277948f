#pragma once
// The log page: log type, user and time range; the days in a tree; the
// picked day's log 200 rows a page. GUI thread only.

#include "client/admin/Unit_Handler_LogBrowser.h"
#include "client/widgets/Unit_Form_PagingBar.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QDateEdit;
class QTimeEdit;
class QPushButton;
class QTreeWidget;
class QStackedWidget;
class QPrinter;

namespace Client {

class TPublicInfo;
class TCheckGrid;

class TForm_Manage_Log : public QWidget, public TPagingWidgets {
    Q_OBJECT
public:
    explicit TForm_Manage_Log(TPublicInfo& info, QWidget* parent = nullptr);

    void BuildDayTree();
    void LoadPage(int n);
    // The grid of the chosen log type.
    TCheckGrid* Grid(int kind) const { return grids_[kind]; }
    // Prints the chosen log type's grid, as a table with its headers.
    void PrintGrid(QPrinter& printer);
    // Runs a page query while the wait box "搜索中" shows (tests run it
    // directly).
    std::function<void(const std::function<void()>&)> Wait;

    TLogBrowser Browser;
    QComboBox* RzComboBox_RemoteHost;
    QComboBox* RzComboBox_RemoteChannel;
    QDateEdit* RzDateTimePicker_StartDate;
    QTimeEdit* RzDateTimePicker_StartTime;
    QDateEdit* RzDateTimePicker_EndDate;
    QTimeEdit* RzDateTimePicker_EndTime;
    QPushButton* RzBmpButton_Search;
    QPushButton* RzBmpButton1;
    QPushButton* RzBmpButton_Clear;
    QTreeWidget* RzTreeView;
    QStackedWidget* Panels;

public slots:
    void RzComboBox_RemoteHostCloseUp();
    void RzComboBox_RemoteChannelDropDown();
    void RzBmpButton_SearchClick();
    void RzBmpButton_ClearClick();
    void RzBmpButton1Click();
    void RzLabel_FirstPageClick() { LoadPage(1); }
    void RzLabel_UpPageClick() { LoadPage(Browser.Page() - 1); }
    void RzLabel_DownPageClick() { LoadPage(Browser.Page() + 1); }
    void RzLabel_LastPageClick() { LoadPage(Browser.PageCount()); }
    void RzLabel_GOTOClick();
    void RzNumericEdit_PageExit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowPage();

    TPublicInfo& info_;
    std::vector<TLogBrowser::Day> days_;
    TCheckGrid* grids_[4];
    TPagingBar* paging_;
    bool shown_ = false;
    bool loading_ = false;
};

}  // namespace Client
