#pragma once
// The alarm page of the management window: searches the service's alarm
// log 200 records a page by time window, recorder, channel, kind, status
// and handler; deals with one alarm, sets the status of the checked ones,
// hides near-duplicates and opens an alarm's details. The rows show the
// records of the client's alarm-history list, which a failed search leaves
// as they were. GUI thread only.

#include "client/model/Unit_Resource_Alarm.h"
#include "client/widgets/Unit_Form_PagingBar.h"

#include <QComboBox>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QDateEdit;
class QMenu;
class QPushButton;
class QTimeEdit;

namespace Client {

class TPublicInfo;
class TCheckGrid;
class TForm_AlarmDeal;
class TForm_AlarmDelEx;

// A drop-down list that asks for its entries each time it opens and tells
// when it closes.
class TDropDownBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    std::function<void()> DropDown;
    std::function<void()> CloseUp;
    void showPopup() override;
    void hidePopup() override;
};

class TForm_Manage_Alarm : public QWidget, public TPagingWidgets {
    Q_OBJECT
public:
    enum GridColumn { ColCheck, ColContent, ColTime, ColKind, ColHost, ColChannel, ColStatus, ColDealMan };

    explicit TForm_Manage_Alarm(TPublicInfo& info, QWidget* parent = nullptr);

    void GotoPage(int page);
    void SearchPage(int page);
    void SearchCurrentPage();

    // How the page runs a search and shows its dialogs; tests replace them.
    std::function<void(const std::function<void()>&)> RunWaiting;
    std::function<void(TForm_AlarmDeal&)> ExecDeal;
    std::function<void(TForm_AlarmDelEx&)> ExecDetails;

    QDateEdit* RzDateTimePicker_StartDate;
    QTimeEdit* RzDateTimePicker_StartTime;
    QDateEdit* RzDateTimePicker_EndDate;
    QTimeEdit* RzDateTimePicker_EndTime;
    TDropDownBox* RzComboBox_RemoteHost;
    TDropDownBox* RzComboBox_RemoteChannel;
    TDropDownBox* RzComboBox_AlarmKind;
    QComboBox* RzComboBox_State;
    QComboBox* RzComboBox_DelName;
    QPushButton* RzBmpButton_Search;
    QPushButton* RzBmpButton_Deal;
    QPushButton* RzBmpButton_Filter;
    QPushButton* RzBmpButton_SetAs;
    QMenu* PopupMenu_SetAs;
    TCheckGrid* ctGrid;
    QCheckBox* RzCheckBox_Alarm;

public slots:
    void FormShow();
    void RzComboBox_RemoteHostDropDown();
    void RzComboBox_RemoteChannelDropDown();
    void RzComboBox_AlarmKindDropDown();
    void RzBmpButton_SearchClick() { GotoPage(1); }
    void RzBmpButton_FilterClick();
    void RzBmpButton_DealClick();
    void N11Click() { SetStatusOfChecked(TAlarmObject::Dealt); }
    void N21Click() { SetStatusOfChecked(TAlarmObject::FalseAlarm); }
    void ctGridDblClick();
    void RzCheckBox_AlarmClick();
    void RzLabel_FirstPageClick() { GotoPage(1); }
    void RzLabel_UpPageClick();
    void RzLabel_DownPageClick();
    void RzLabel_LastPageClick();
    void RzLabel_GOTOClick();
    void RzNumericEdit_PageExit();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FillGrid(TAlarmObject::StatusWords words);
    void AddRow(TAlarmObject& alarm, TAlarmObject::StatusWords words);
    void SetStatusOfChecked(int status);
    // "全部" when nothing is chosen after a close-up.
    static void ChooseAllWhenEmpty(QComboBox* box);
    TAlarmObject* RowAlarm(int row) const;

    TPublicInfo& info_;
    TPagingBar* paging_;
    bool filtered_ = false;
    bool shown_ = false;
    bool searching_ = false;
    bool filtering_ = false;
};

}  // namespace Client
