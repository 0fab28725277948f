/*
 * The page searches the alarm history with the chosen filters, shows one page of results in a grid
 * and lets the operator handle, filter or inspect them. The filters go to info_.AlarmLog, which
 * holds the alarms found; the grid holds texts and each alarm's ID, and RowAlarm leads from a row
 * back to its alarm. Page changes pass through GotoPage, the waiting window and SearchPage, which
 * refills the grid. Handling changes go through the log and are then written back into the rows.
 * The flags searching_ and filtering_ turn away nested calls, and filtered_ tells whether rows are
 * hidden.
 */
#include "client/alarm/Unit_Form_Manage_Alarm.h"
#include "client/widgets/Unit_Handler_TimeEdits.h"

#include "client/alarm/Unit_Form_AlarmDel.h"
#include "client/alarm/Unit_Form_AlarmDelEx.h"
#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/lib/ZorvikWithStringUtility.h"
#include "client/widgets/Unit_Form_CheckGrid.h"
#include "client/widgets/Unit_Handler_TimeColumn.h"
#include "client/widgets/Unit_Form_PagingBar.h"
#include "client/widgets/Unit_Form_Wait.h"
#include "client/widgets/Unit_Handler_AdminPrompts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <chrono>
#include <cstdlib>

namespace Client {

namespace {

// Two alarms of the same host, channel and kind closer together than this count as one for the
// filter: 29 apart are merged, 30 apart are not.
constexpr int kNearSeconds = 30;
const char* const kAll = "全部";

// The box starts with the entry for everything, which carries no item data. A search made before
// the list was ever opened therefore sends no restriction for it.
TDropDownBox* Box(QWidget* parent, const char* name) {
    auto* box = new TDropDownBox(parent);
    box->setObjectName(name);
    box->addItem(QString::fromUtf8(kAll));
    box->setMinimumWidth(140);
    return box;
}

void ResetToAll(QComboBox* box) {
    box->clear();
    box->addItem(QString::fromUtf8(kAll));
    box->setCurrentIndex(0);
}

// Gives the text form in which the search limits are sent. Seconds are the finest unit, so any
// milliseconds in the time editor's value are dropped.
std::string DateTimeText(const QDate& date, const QTime& time) {
    return QDateTime(date, QTime(time.hour(), time.minute(), time.second()))
        .toString("yyyy-MM-dd HH:mm:ss")
        .toStdString();
}

void Message(const char* text, int kind) { TAdminPrompts::Current().Message(text, kind); }

}  // namespace

void TDropDownBox::showPopup() {
    // Runs before the base class opens the list, so the callback can refill the entries and the
    // popup already shows the new ones.
    if (DropDown) DropDown();
    QComboBox::showPopup();
}

void TDropDownBox::hidePopup() {
    QComboBox::hidePopup();
    // Runs after the popup is hidden, so the callback can change the current index without
    // disturbing an open list.
    if (CloseUp) CloseUp();
}

TForm_Manage_Alarm::TForm_Manage_Alarm(TPublicInfo& info, QWidget* parent) : QWidget(parent), info_(info) {
    setObjectName("TForm_Manage_Alarm");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("QWidget#TForm_Manage_Alarm{background-color:rgb(143,151,154);}");
    QFont pageFont(QString::fromUtf8("宋体"));
    pageFont.setPixelSize(12);
    setFont(pageFont);
    resize(724, 554);

    auto* top = new QWidget(this);
    top->setObjectName("RzPanel_Top");
    top->setAttribute(Qt::WA_StyledBackground);
    top->setStyleSheet("QWidget#RzPanel_Top{background-color:silver;}");
    top->setFixedHeight(161);
    RzDateTimePicker_StartDate = NewDateEdit(top, "RzDateTimePicker_StartDate");
    RzDateTimePicker_StartTime = NewTimeEdit(top, "RzDateTimePicker_StartTime");
    RzDateTimePicker_EndDate = NewDateEdit(top, "RzDateTimePicker_EndDate");
    RzDateTimePicker_EndTime = NewTimeEdit(top, "RzDateTimePicker_EndTime");
    RzComboBox_RemoteHost = Box(top, "RzComboBox_RemoteHost");
    RzComboBox_RemoteChannel = Box(top, "RzComboBox_RemoteChannel");
    RzComboBox_AlarmKind = Box(top, "RzComboBox_AlarmKind");
    RzComboBox_State = new QComboBox(top);
    RzComboBox_State->setObjectName("RzComboBox_State");
    // An entry's index less one is the status a search asks for; "全部" asks for every status (-1).
    RzComboBox_State->addItem(QString::fromUtf8(kAll));
    // The order has to follow the status values, because the search derives the status from the
    // position: the first entry added here has index 1 and sends 0.
    for (int status : {TAlarmObject::NotDealt, TAlarmObject::FalseAlarm, TAlarmObject::Dealt})
        RzComboBox_State->addItem(QString::fromStdString(TAlarmObject::StatusText(status)));
    RzComboBox_DelName = new QComboBox(top);
    RzComboBox_DelName->setObjectName("RzComboBox_DelName");
    RzComboBox_DelName->setEditable(true);
    RzBmpButton_Search = new QPushButton(QString::fromUtf8("搜索"), top);
    RzBmpButton_Search->setObjectName("RzBmpButton_Search");

    auto* filters = new QGridLayout(top);
    auto label = [top](const char* text) { return new QLabel(QString::fromUtf8(text), top); };
    // Puts a date and a time editor side by side in one cell of the filter grid, without margins,
    // so that they line up with the single boxes.
    auto pair = [top](QWidget* a, QWidget* b) {
        auto* box = new QWidget(top);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(a);
        row->addWidget(b);
        return box;
    };
    filters->addWidget(label("开始时间："), 0, 0);
    filters->addWidget(pair(RzDateTimePicker_StartDate, RzDateTimePicker_StartTime), 0, 1);
    filters->addWidget(label("结束时间："), 0, 2);
    filters->addWidget(pair(RzDateTimePicker_EndDate, RzDateTimePicker_EndTime), 0, 3);
    filters->addWidget(label("主    机："), 1, 0);
    filters->addWidget(RzComboBox_RemoteHost, 1, 1);
    filters->addWidget(label("通    道："), 1, 2);
    filters->addWidget(RzComboBox_RemoteChannel, 1, 3);
    filters->addWidget(label("报警类型："), 2, 0);
    filters->addWidget(RzComboBox_AlarmKind, 2, 1);
    filters->addWidget(label("状    态："), 2, 2);
    filters->addWidget(RzComboBox_State, 2, 3);
    filters->addWidget(label("处 理 人："), 3, 0);
    filters->addWidget(RzComboBox_DelName, 3, 1);
    filters->addWidget(RzBmpButton_Search, 3, 3, Qt::AlignRight);
    // Column 4 holds no widget; it takes the spare width and keeps the filters together at the
    // left.
    filters->setColumnStretch(4, 1);

    RzBmpButton_Deal = new QPushButton(QString::fromUtf8("处理"), this);
    RzBmpButton_Deal->setObjectName("RzBmpButton_Deal");
    RzBmpButton_Filter = new QPushButton(QString::fromUtf8("过滤"), this);
    RzBmpButton_Filter->setObjectName("RzBmpButton_Filter");
    RzBmpButton_SetAs = new QPushButton(QString::fromUtf8("设置为"), this);
    RzBmpButton_SetAs->setObjectName("RzBmpButton_SetAs");
    PopupMenu_SetAs = new QMenu(this);
    PopupMenu_SetAs->setObjectName("PopupMenu_SetAs");
    QAction* dealt = PopupMenu_SetAs->addAction(QString::fromUtf8("已处理"));
    dealt->setObjectName("N11");
    QAction* distort = PopupMenu_SetAs->addAction(QString::fromUtf8("误报"));
    distort->setObjectName("N21");
    RzBmpButton_SetAs->setMenu(PopupMenu_SetAs);

    ctGrid =
        new TCheckGrid(this, "ctGrid", {"报警内容", "报警时间", "报警类型", "主机", "通道", "状态", "处理人"}, true);
    // Eight widths for seven captions: the grid puts a column for the row check boxes first, so
    // the content column is number 1 and the time column number 2.
    const int widths[] = {25, 150, 120, 100, 100, 100, 75, 75};
    for (int c = 0; c < 8; ++c) ctGrid->setColumnWidth(c, widths[c]);
    TTimeColumn::Fit(ctGrid, 2);
    // Over the grid's first header cell, but a child of the page, so that a
    // screen reader finds it beside the grid.
    RzCheckBox_Alarm = new QCheckBox(this);
    RzCheckBox_Alarm->setObjectName("RzCheckBox_Alarm");
    RzCheckBox_Alarm->setAccessibleName(QString::fromUtf8("全选"));
    RzCheckBox_Alarm->resize(16, 16);
    ctGrid->setAccessibleName(QString::fromUtf8("报警列表"));

    paging_ = new TPagingBar(this);
    paging_->Expose(*this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(RzBmpButton_Deal);
    buttons->addWidget(RzBmpButton_Filter);
    buttons->addWidget(RzBmpButton_SetAs);
    buttons->addStretch();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(top);
    column->addLayout(buttons);
    column->addWidget(ctGrid, 1);
    column->addLayout(paging_->Row());

    RzComboBox_RemoteHost->DropDown = [this] { RzComboBox_RemoteHostDropDown(); };
    // The drop-down handlers leave their box with no current entry, and the matching CloseUp falls
    // back to the first one when the list closes without a choice.
    RzComboBox_RemoteHost->CloseUp = [this] { ChooseAllWhenEmpty(RzComboBox_RemoteHost); };
    RzComboBox_RemoteChannel->DropDown = [this] { RzComboBox_RemoteChannelDropDown(); };
    RzComboBox_RemoteChannel->CloseUp = [this] { ChooseAllWhenEmpty(RzComboBox_RemoteChannel); };
    RzComboBox_AlarmKind->DropDown = [this] { RzComboBox_AlarmKindDropDown(); };
    RzComboBox_AlarmKind->CloseUp = [this] { ChooseAllWhenEmpty(RzComboBox_AlarmKind); };
    connect(RzBmpButton_Search, &QPushButton::clicked, this, &TForm_Manage_Alarm::RzBmpButton_SearchClick);
    connect(RzBmpButton_Deal, &QPushButton::clicked, this, &TForm_Manage_Alarm::RzBmpButton_DealClick);
    connect(RzBmpButton_Filter, &QPushButton::clicked, this, &TForm_Manage_Alarm::RzBmpButton_FilterClick);
    connect(dealt, &QAction::triggered, this, &TForm_Manage_Alarm::N11Click);
    connect(distort, &QAction::triggered, this, &TForm_Manage_Alarm::N21Click);
    connect(ctGrid, &QTableWidget::cellDoubleClicked, this, &TForm_Manage_Alarm::ctGridDblClick);
    connect(RzCheckBox_Alarm, &QCheckBox::clicked, this, &TForm_Manage_Alarm::RzCheckBox_AlarmClick);
    connect(RzLabel_FirstPage, &QPushButton::clicked, this, &TForm_Manage_Alarm::RzLabel_FirstPageClick);
    connect(RzLabel_UpPage, &QPushButton::clicked, this, &TForm_Manage_Alarm::RzLabel_UpPageClick);
    connect(RzLabel_DownPage, &QPushButton::clicked, this, &TForm_Manage_Alarm::RzLabel_DownPageClick);
    connect(RzLabel_LastPage, &QPushButton::clicked, this, &TForm_Manage_Alarm::RzLabel_LastPageClick);
    connect(RzLabel_GOTO, &QPushButton::clicked, this, &TForm_Manage_Alarm::RzLabel_GOTOClick);
    connect(RzNumericEdit_Page, &QLineEdit::editingFinished, this, &TForm_Manage_Alarm::RzNumericEdit_PageExit);

    // Callers can replace these three steps. RunWaiting receives the search to run, and the other
    // two receive a dialog that is already filled. Those dialogs are local to the click handlers,
    // so a replacement must be done with the reference when it returns.
    RunWaiting = [](const std::function<void()>& proc) { ShowWait(proc, QString::fromUtf8("搜索中"), 1); };
    ExecDeal = [](TForm_AlarmDeal& dialog) { dialog.exec(); };
    ExecDetails = [](TForm_AlarmDelEx& dialog) { dialog.exec(); };
}

void TForm_Manage_Alarm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormShow();
}

void TForm_Manage_Alarm::FormShow() {
    QDateTime now = QDateTime::currentDateTime();
    // The end of the time window moves to the present at every showing, so alarms that came while
    // the page was hidden fall inside it. The start is set only once, which keeps a start the
    // operator has chosen.
    RzDateTimePicker_EndDate->setDate(now.date());
    RzDateTimePicker_EndTime->setTime(now.time());
    if (shown_) return;
    shown_ = true;
    // The first window runs from today's midnight to now.
    RzDateTimePicker_StartDate->setDate(now.date());
    RzDateTimePicker_StartTime->setTime(QTime(0, 0, 0));
}

void TForm_Manage_Alarm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ctGrid->FitLastColumn();
    // The check box is a child of the page, so the grid's corner has to be translated into page
    // coordinates after each resize; raise keeps it above the grid, which is its sibling.
    RzCheckBox_Alarm->move(ctGrid->mapTo(this, QPoint(6, 3)));
    RzCheckBox_Alarm->raise();
}

// Index -1 means that no entry is chosen. The first entry stands for everything, so the box never
// stays blank after its list closes.
void TForm_Manage_Alarm::ChooseAllWhenEmpty(QComboBox* box) {
    if (box->currentIndex() < 0 && box->count() > 0) box->setCurrentIndex(0);
}

void TForm_Manage_Alarm::RzComboBox_RemoteHostDropDown() {
    // The channels offered depend on the host, so an earlier choice could belong to another host.
    // Both dependent boxes go back to everything as soon as the host list opens, even if the same
    // host is picked again.
    ResetToAll(RzComboBox_RemoteChannel);
    ResetToAll(RzComboBox_AlarmKind);
    RzComboBox_RemoteHost->clear();
    RzComboBox_RemoteHost->addItem(QString::fromUtf8(kAll));
    info_.RemoteHostList.ForEach([this](TRemoteHost& host) {
        RzComboBox_RemoteHost->addItem(QString::fromStdString(host.RemoteHostName),
                                       QString::fromStdString(host.RemoteHostID));
    });
    // Has to come after the entries are added, because Qt makes the first item added to an empty
    // box the current one.
    RzComboBox_RemoteHost->setCurrentIndex(-1);
}

void TForm_Manage_Alarm::RzComboBox_RemoteChannelDropDown() {
    // The entry for everything has no data and gives an empty ID; the channel list then offers
    // only its own entry for everything.
    std::string hostId = RzComboBox_RemoteHost->currentData().toString().toStdString();
    RzComboBox_RemoteChannel->clear();
    RzComboBox_RemoteChannel->addItem(QString::fromUtf8(kAll));
    // Hosts are locked before channels, as in ctGridDblClick. Taking the two in the opposite order
    // elsewhere could deadlock.
    std::lock_guard hosts(info_.RemoteHostList.Mutex());
    if (TRemoteHost* host = hostId.empty() ? nullptr : info_.RemoteHostList.FindByID(hostId)) {
        std::lock_guard channels(info_.RemoteChannelList.Mutex());
        // Channel indexes start at 1. Each entry keeps the channel's own index as data, so leaving
        // one out shifts nothing: with four channels and the second locked, the entries carry 1, 3
        // and 4.
        for (int index = 1; index <= host->ChannelCount; ++index) {
            TRemoteChannel* channel = info_.RemoteChannelList.FindByHostIndex(hostId, index);
            if (channel && channel->IsLocked == 0)
                RzComboBox_RemoteChannel->addItem(QString::fromStdString(channel->ChannelName), index);
        }
    }
    RzComboBox_RemoteChannel->setCurrentIndex(-1);
}

// Lists the kinds in AlarmKindList whatever host is chosen, with the kind's ID as the data the
// search sends.
void TForm_Manage_Alarm::RzComboBox_AlarmKindDropDown() {
    RzComboBox_AlarmKind->clear();
    RzComboBox_AlarmKind->addItem(QString::fromUtf8(kAll));
    info_.AlarmKindList.ForEach([this](TAlarmKind& kind) {
        RzComboBox_AlarmKind->addItem(QString::fromStdString(kind.AlarmKindName),
                                      QString::fromStdString(kind.AlarmKindID));
    });
    RzComboBox_AlarmKind->setCurrentIndex(-1);
}

void TForm_Manage_Alarm::GotoPage(int page) {
    // The search reads the page back from Paging instead of taking the argument, so the value
    // SetPage has stored decides which page is fetched.
    info_.AlarmLog.Paging.SetPage(page);
    RunWaiting([this] { SearchCurrentPage(); });
}

void TForm_Manage_Alarm::SearchCurrentPage() { SearchPage(info_.AlarmLog.Paging.Page()); }

void TForm_Manage_Alarm::SearchPage(int page) {
    // A search asked for while another is running is dropped, not queued. The local Reset object
    // clears the flag on each way out, including the early return on failure and an exception.
    if (searching_) return;
    searching_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{searching_};

    // Entries for everything have no data, which gives an invalid QVariant; the call below turns
    // that into -1, meaning no restriction on this field.
    QVariant host = RzComboBox_RemoteHost->currentData();
    QVariant channel = RzComboBox_RemoteChannel->currentData();
    QVariant kind = RzComboBox_AlarmKind->currentData();
    std::string dealMan = RzComboBox_DelName->currentText().toStdString();
    // An empty handler box searches every handler.
    if (dealMan.empty()) dealMan = "-1";
    TAlarmList& log = info_.AlarmLog;
    bool ok =
        log.RetrieveLog(host.isValid() ? host.toString().toStdString() : "-1", channel.isValid() ? channel.toInt() : -1,
                        kind.isValid() ? kind.toString().toStdString() : "-1",
                        DateTimeText(RzDateTimePicker_StartDate->date(), RzDateTimePicker_StartTime->time()),
                        DateTimeText(RzDateTimePicker_EndDate->date(), RzDateTimePicker_EndTime->time()),
                        RzComboBox_State->currentIndex() - 1, dealMan, page);
    // On failure the function returns before the paging bar and the grid are touched, so both keep
    // what they showed.
    if (!ok) {
        Message("取日志失败", TAdminPrompts::kError);
        return;
    }
    paging_->Show(log.Paging.Total(), log.Paging.Page(), log.Paging.PageCount());
    // The grid is about to show the full page again, so the next click on the filter button must
    // hide rows rather than restore them.
    filtered_ = false;
    FillGrid(TAlarmObject::SearchWords);
}

void TForm_Manage_Alarm::FillGrid(TAlarmObject::StatusWords words) {
    ctGrid->Clear();
    TAlarmList& log = info_.AlarmLog;
    // The log stays locked while its alarms are read, and AddRow takes the host lock inside it.
    // Code that needs both must lock the log first.
    std::lock_guard guard(log.Mutex());
    for (int i = 0; i < log.Count(); ++i) AddRow(*log.Items(i), words);
}

// Looks up the names behind the alarm's IDs and shows "-" for those it cannot find. A kind is
// found by the host's ProductorID together with the kind's ID, so an unknown host leaves the kind
// unnamed as well. The channel is looked up on its own and may still get a name.
void TForm_Manage_Alarm::AddRow(TAlarmObject& alarm, TAlarmObject::StatusWords words) {
    std::string kindText = alarm.AlarmKind, hostText = "-", channelText = "-";
    {
        std::lock_guard hosts(info_.RemoteHostList.Mutex());
        if (TRemoteHost* host = info_.RemoteHostList.FindByID(alarm.RemoteHostID)) {
            hostText = host->RemoteHostName;
            TAlarmKind* kind = info_.AlarmKindList.Find(host->ProductorID, alarm.AlarmKind);
            kindText = kind ? kind->AlarmKindName : "-";
        } else {
            kindText = "-";
        }
    }
    if (TRemoteChannel* channel = info_.RemoteChannelList.FindByHostIndex(alarm.RemoteHostID, alarm.ChannelIndex))
        channelText = channel->ChannelName;
    // The alarm's ID is stored with the row; it is the only link from the grid back to the log.
    ctGrid->AddRow({alarm.AlarmContext, alarm.AlarmDateTime, kindText, hostText, channelText,
                    TAlarmObject::StatusText(alarm.Status, words), alarm.DealMan},
                   alarm.AlarmInfoID);
}

// Finds the alarm by the row's ID and not by its position, because filtering removes rows: after
// one removal, row 3 may be the log's item 4. Null is returned for a row out of range, such as -1
// when no cell is current, and for an ID the log does not hold.
TAlarmObject* TForm_Manage_Alarm::RowAlarm(int row) const {
    if (row < 0 || row >= ctGrid->rowCount()) return nullptr;
    return info_.AlarmLog.FindByID(ctGrid->ItemID(row));
}

void TForm_Manage_Alarm::RzBmpButton_DealClick() {
    int chosen = -1;
    for (int row = 0; row < ctGrid->rowCount(); ++row) {
        if (!ctGrid->Checked(row)) continue;
        // A second ticked row ends the search at once, as the dialog handles a single alarm.
        if (chosen >= 0) {
            Message("请不要选择多条报警记录", TAdminPrompts::kWarning);
            return;
        }
        chosen = row;
    }
    if (chosen < 0) {
        Message("请选择一条报警记录", TAdminPrompts::kWarning);
        return;
    }
    TAlarmObject* alarm = RowAlarm(chosen);
    if (!alarm) {
        Message("请选择一条报警信息", TAdminPrompts::kError);
        return;
    }
    // The IDs are copied out inside the block so that the channel lock is released before the
    // modal dialog runs; holding it would block other users of the list for as long as the dialog
    // is open.
    std::string hostId, channelId;
    {
        std::lock_guard channels(info_.RemoteChannelList.Mutex());
        TRemoteChannel* channel = info_.RemoteChannelList.FindByHostIndex(alarm->RemoteHostID, alarm->ChannelIndex);
        if (!channel) {
            Message("找不到报警通道信息", TAdminPrompts::kError);
            return;
        }
        hostId = channel->RemoteHostID;
        channelId = channel->ChannelID;
    }
    TForm_AlarmDeal dialog(info_, this);
    // Makes the dialog store through AlarmLog, the list this page shows, instead of the alarm
    // queue.
    dialog.FromHistory = true;
    dialog.AlarmInfoID = alarm->AlarmInfoID;
    // The texts come from the grid, so the dialog repeats what the row shows. The source is put
    // together as channel(host), and becomes -(-) when neither name was found.
    dialog.KindText = ctGrid->Cell(chosen, ColKind);
    dialog.TimeText = ctGrid->Cell(chosen, ColTime);
    dialog.SourceText = ctGrid->Cell(chosen, ColChannel) + "(" + ctGrid->Cell(chosen, ColHost) + ")";
    dialog.ContentText = ctGrid->Cell(chosen, ColContent);
    dialog.HostID = hostId;
    dialog.ChannelID = channelId;
    ExecDeal(dialog);
    // The dialog's result is not consulted: the row is written again from the alarm after a cancel
    // too, with the status in the DealWords wording.
    ctGrid->SetCell(chosen, ColStatus, TAlarmObject::StatusText(alarm->Status, TAlarmObject::DealWords));
    ctGrid->SetCell(chosen, ColDealMan, alarm->DealMan);
}

void TForm_Manage_Alarm::SetStatusOfChecked(int status) {
    // Events already waiting are handled before the check marks are read, so the list of IDs
    // reflects them.
    QCoreApplication::processEvents();
    std::vector<std::string> ids;
    for (int row = 0; row < ctGrid->rowCount(); ++row)
        if (ctGrid->Checked(row))
            if (TAlarmObject* alarm = RowAlarm(row)) ids.push_back(alarm->AlarmInfoID);
    if (ids.empty()) {
        Message("请至少选择一条报警记录", TAdminPrompts::kError);
        return;
    }
    // All the IDs go in one call with a single result, and only 1 counts as success. On failure
    // the rows keep their old status text.
    if (info_.AlarmLog.SetStatus(ids, status) != 1) {
        Message("处理失败", TAdminPrompts::kError);
        return;
    }
    Message("处理成功", TAdminPrompts::kInformation);
    // Goes over all rows, not just the ticked ones, so the whole status column ends up in the
    // SearchWords wording even if it was filled with DealWords before.
    for (int row = 0; row < ctGrid->rowCount(); ++row)
        if (TAlarmObject* alarm = RowAlarm(row))
            ctGrid->SetCell(row, ColStatus, TAlarmObject::StatusText(alarm->Status, TAlarmObject::SearchWords));
}

void TForm_Manage_Alarm::ctGridDblClick() {
    TAlarmObject* alarm = RowAlarm(ctGrid->currentRow());
    if (!alarm) {
        Message("请选择一条报警信息", TAdminPrompts::kWarning);
        return;
    }
    TForm_AlarmDelEx dialog(info_, this);
    {
        // Both lists stay locked while names and IDs are copied into the dialog, as the pointers
        // found are used only under the locks. The block ends before ExecDetails, so neither lock
        // is held while the window is open.
        std::lock_guard hosts(info_.RemoteHostList.Mutex());
        std::lock_guard channels(info_.RemoteChannelList.Mutex());
        TRemoteChannel* channel = info_.RemoteChannelList.FindByHostIndex(alarm->RemoteHostID, alarm->ChannelIndex);
        TRemoteHost* host = info_.RemoteHostList.FindByID(alarm->RemoteHostID);
        if (!channel || !host) {
            Message("找不到报警源信息", TAdminPrompts::kError);
            return;
        }
        TAlarmKind* kind = info_.AlarmKindList.Find(host->ProductorID, alarm->AlarmKind);
        // The details need the channel, the host and the kind; when one is missing, the operator
        // gets a message and no window opens. The grid is more lenient and shows "-" instead.
        if (!kind) {
            Message("找不到报警类型信息", TAdminPrompts::kError);
            return;
        }
        dialog.KindName = kind->AlarmKindName;
        dialog.SourceText = channel->ChannelName + "(" + host->RemoteHostName + ")";
        dialog.ChannelID = channel->ChannelID;
    }
    dialog.AlarmInfoID = alarm->AlarmInfoID;
    dialog.AlarmDateTime = alarm->AlarmDateTime;
    dialog.AlarmContext = alarm->AlarmContext;
    dialog.Comment = alarm->Comment;
    dialog.DealMan = alarm->DealMan;
    dialog.HostID = alarm->RemoteHostID;
    ExecDetails(dialog);
}

// Connected to clicked, which Qt emits for the user's action and not for setChecked, so setting
// the box from code leaves the row marks alone.
void TForm_Manage_Alarm::RzCheckBox_AlarmClick() { ctGrid->SetAllChecked(RzCheckBox_Alarm->isChecked()); }

// Works as a switch: one click hides near repeats of the same alarm, the next brings them back.
// Only the grid loses rows; the log keeps its alarms.
void TForm_Manage_Alarm::RzBmpButton_FilterClick() {
    if (filtering_) return;
    filtering_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{filtering_};
    if (filtered_) {
        filtered_ = false;
        // The hidden rows come back from the alarms still held in the log, without a new request
        // to the service.
        FillGrid(TAlarmObject::DealWords);
        return;
    }
    filtered_ = true;
    // The row count is read anew on each pass because the inner loop shortens the grid. Distance
    // is measured from the kept row, not from the last one removed: with repeats at 0, 20 and 40
    // seconds, the second goes, while the third is 40 from the first and stays.
    for (int q = 0; q < ctGrid->rowCount(); ++q) {
        TAlarmObject* kept = RowAlarm(q);
        auto keptAt = kept ? Lib::StrToDateTimeEx(kept->AlarmDateTime) : std::nullopt;
        // Runs from the bottom up, so that removing row i shifts only rows that have already been
        // compared with this kept one.
        for (int i = ctGrid->rowCount() - 1; kept && i > q; --i) {
            TAlarmObject* other = RowAlarm(i);
            if (!other || other->RemoteHostID != kept->RemoteHostID || other->ChannelIndex != kept->ChannelIndex ||
                other->AlarmKind != kept->AlarmKind)
                continue;
            auto otherAt = Lib::StrToDateTimeEx(other->AlarmDateTime);
            // The absolute difference makes the test work for rows in either time order. An alarm
            // whose time text cannot be parsed is neither removed nor causes a removal.
            if (keptAt && otherAt && std::llabs((long long)(*otherAt - *keptAt).count()) < kNearSeconds)
                ctGrid->removeRow(i);
        }
    }
}

void TForm_Manage_Alarm::RzLabel_UpPageClick() { GotoPage(info_.AlarmLog.Paging.Page() - 1); }

void TForm_Manage_Alarm::RzLabel_DownPageClick() { GotoPage(info_.AlarmLog.Paging.Page() + 1); }

void TForm_Manage_Alarm::RzLabel_LastPageClick() { GotoPage(info_.AlarmLog.Paging.PageCount()); }

// The paging bar works out the target page from its own box and the page count; the search then
// takes the same path as the other page buttons.
void TForm_Manage_Alarm::RzLabel_GOTOClick() { GotoPage(paging_->GoTarget(info_.AlarmLog.Paging.PageCount())); }

// Leaving the page box only has its content adjusted to the page count. No search starts until the
// go button is clicked.
void TForm_Manage_Alarm::RzNumericEdit_PageExit() { paging_->ClampBox(info_.AlarmLog.Paging.PageCount()); }

}  // namespace Client
