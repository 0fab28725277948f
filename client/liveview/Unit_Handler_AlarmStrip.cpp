/*
 * Keeps the rows of the alarm strip in step with the shared alarm queue and shows them in a table,
 * newest first. Each tick takes in alarms queued after the newest known one, drops old or surplus
 * rows and redraws the grid; the button handlers act on the current row, and those that change an
 * alarm then refresh only the status column. Rows keep a pointer to the queued alarm as an
 * identity to compare, since the queue may drop the object; its data is read again under the
 * queue's lock.
 */
#include "client/liveview/Unit_Handler_AlarmStrip.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/widgets/Unit_Handler_AdminPrompts.h"
#include "client/widgets/Unit_Handler_TimeColumn.h"

#include <QHeaderView>
#include <QTableWidget>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Client {

// Accepts any single character as date separator and needs all eight parts, else returns -1. For
// 2024-03-05 10:20:30 the date fields become 124, 2 and 5, because tm counts years from 1900 and
// months from 0; tm_isdst -1 lets mktime work out summer time.
std::time_t TAlarmStrip::ParseTime(const std::string& text) {
    std::tm tm{};
    char sep1 = 0, sep2 = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c%d %d:%d:%d", &tm.tm_year, &sep1, &tm.tm_mon, &sep2, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 8)
        return -1;
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Copies the texts into the row, so that it can be shown without the queue's lock. A kind whose
// AlarmKindType is not 0 belongs to a channel and names it with the host in brackets; other kinds
// name the host alone.
TAlarmStripRow TAlarmStrip::MakeRow(const TAlarmObject& alarm) {
    TAlarmStripRow row;
    row.Alarm = &alarm;
    row.AlarmInfoID = alarm.AlarmInfoID;
    row.RemoteHostID = alarm.RemoteHostID;
    row.ChannelIndex = alarm.ChannelIndex;
    row.Cells[0] = alarm.AlarmDateTime;
    row.Cells[1] = alarm.AlarmContext;
    TRemoteHost* host = info_.RemoteHostList.FindByID(alarm.RemoteHostID);
    TAlarmKind* kind = host ? info_.AlarmKindList.Find(host->ProductorID, alarm.AlarmKind) : nullptr;
    if (host && kind) {
        row.Cells[2] = kind->AlarmKindName;
        if (kind->AlarmKindType != 0) {
            TRemoteChannel* channel = info_.RemoteChannelList.FindByHostIndex(host->RemoteHostID, alarm.ChannelIndex);
            row.Cells[3] = channel ? channel->ChannelName + "(" + host->RemoteHostName + ")" : "未知通道";
        } else {
            row.Cells[3] = host->RemoteHostName;
        }
    } else {
        row.Cells[2] = "未知报警类型";
        row.Cells[3] = "未知报警源";
    }
    row.Cells[4] = TAlarmObject::StatusText(alarm.Status);
    return row;
}

void TAlarmStrip::Tick(std::time_t now, int& current) {
    TAlarmList& queue = info_.AlarmQueue;
    {
        std::lock_guard guard(queue.Mutex());
        int count = queue.Count();
        int first = 0;
        // New alarms stand at the end of the queue, so what follows the newest shown one is taken
        // in: if that one is at index 4 of 7 entries, 5 and 6 are added.
        if (!rows_.empty())
            for (int i = count - 1; i >= 0; --i)
                if (queue.Items(i) == rows_.front().Alarm) {
                    first = i + 1;
                    break;
                }
        for (int i = first; i < count; ++i) {
            rows_.insert(rows_.begin(), MakeRow(*queue.Items(i)));
            // Rows are inserted at the front, so the selected alarm moves down by one each time:
            // row 0 becomes row 2 after two new alarms.
            if (current >= 0) ++current;
        }
    }
    // Goes from the oldest row up and stops at the first one worth keeping. A row goes when its
    // index reaches kMaxRows or its age kKeepSeconds; an unreadable time counts as exactly that
    // age, and the absolute value treats a time far ahead of the clock the same way.
    for (int r = int(rows_.size()) - 1; r >= 0; --r) {
        std::time_t at = ParseTime(rows_[r].Cells[0]);
        long long age = at < 0 ? kKeepSeconds : std::llabs((long long)(now - at));
        if (r < kMaxRows && age < kKeepSeconds) break;
        // Identity only: the queue removes the entry when it still holds it.
        queue.RemoveIfIdle(const_cast<TAlarmObject*>(rows_[r].Alarm));
        rows_.erase(rows_.begin() + r);
        if (current == r)
            current = -1;
        else if (current > r)
            --current;
    }
}

bool TAlarmStrip::ChannelOf(int row, std::string& hostId, std::string& channelId) {
    if (row < 0 || row >= int(rows_.size())) {
        TAdminPrompts::Current().Message("请选择一条报警信息", TAdminPrompts::kError);
        return false;
    }
    std::lock_guard guard(info_.RemoteChannelList.Mutex());
    TRemoteChannel* channel = info_.RemoteChannelList.FindByHostIndex(rows_[row].RemoteHostID, rows_[row].ChannelIndex);
    if (!channel) {
        TAdminPrompts::Current().Message("找不到报警通道信息", TAdminPrompts::kError);
        return false;
    }
    hostId = channel->RemoteHostID;
    channelId = channel->ChannelID;
    return true;
}

bool TAlarmStrip::ReadQueued(const TAlarmStripRow& row, TAlarmObject& copy) {
    TAlarmList& queue = info_.AlarmQueue;
    std::lock_guard guard(queue.Mutex());
    for (int i = queue.Count() - 1; i >= 0; --i)
        if (queue.Items(i) == row.Alarm) {
            copy = *queue.Items(i);
            return true;
        }
    return false;
}

void TAlarmStrip::Deal(int row, const DealOpener& open) {
    TAlarmDealRequest request;
    if (!ChannelOf(row, request.HostID, request.ChannelID)) return;
    const TAlarmStripRow& shown = rows_[row];
    request.AlarmInfoID = shown.AlarmInfoID;
    request.TimeText = shown.Cells[0];
    request.ContentText = shown.Cells[1];
    request.KindText = shown.Cells[2];
    request.SourceText = shown.Cells[3];
    // Copied now, because shown refers into rows_ and can become invalid when a tick inserts or
    // erases rows during the dialog.
    const TAlarmObject* alarm = shown.Alarm;
    if (open) open(request);
    // The dialog may have let the tick run: find the row of the alarm again.
    for (TAlarmStripRow& r : rows_) {
        TAlarmObject copy;
        if (r.Alarm == alarm && ReadQueued(r, copy)) r.Cells[4] = TAlarmObject::StatusText(copy.Status);
    }
}

void TAlarmStrip::PlayAlarm(int row, const PlayOpener& open) {
    std::string hostId, channelId;
    if (ChannelOf(row, hostId, channelId) && open) open(hostId, channelId);
}

void TAlarmStrip::Distort(int row) {
    if (row < 0 || row >= int(rows_.size())) {
        TAdminPrompts::Current().Message("请选择一条报警信息", TAdminPrompts::kError);
        return;
    }
    // The request lets the tick run, which may move the rows: keep copies.
    const TAlarmObject* alarm = rows_[row].Alarm;
    const std::string id = rows_[row].AlarmInfoID;
    TAlarmObject current;
    // Fetches the queued DealMan and Comment, so that the update below can pass them back
    // unchanged along with the new status.
    ReadQueued(rows_[row], current);
    if (info_.AlarmQueue.UpdateAlarmInfo(id, current.DealMan, current.Comment, TAlarmObject::FalseAlarm) != 1) {
        TAdminPrompts::Current().Message("处理失败", TAdminPrompts::kError);
        return;
    }
    TAdminPrompts::Current().Message("处理成功", TAdminPrompts::kInformation);
    for (TAlarmStripRow& r : rows_)
        if (r.Alarm == alarm) r.Cells[4] = TAlarmObject::StatusText(TAlarmObject::FalseAlarm);
}

void TAlarmStrip::AttachGrid(QTableWidget* grid) {
    grid_ = grid;
    grid_->setColumnCount(5);
    grid_->setHorizontalHeaderLabels({QString::fromUtf8("时间"), QString::fromUtf8("报警内容"),
                                      QString::fromUtf8("报警类型"), QString::fromUtf8("报警源"),
                                      QString::fromUtf8("状态")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    TTimeColumn::Fit(grid_, 0);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void TAlarmStrip::TickGrid(std::time_t now) {
    // Tick shifts current along with its alarm, so the selection stays on the same alarm rather
    // than the same row number. When that alarm is dropped, current is -1 and the selection is
    // cleared.
    int current = grid_->currentRow();
    Tick(now, current);
    grid_->setRowCount(int(rows_.size()));
    for (int r = 0; r < int(rows_.size()); ++r)
        for (int c = 0; c < 5; ++c)
            grid_->setItem(r, c, new QTableWidgetItem(QString::fromStdString(rows_[r].Cells[c])));
    if (current >= 0)
        grid_->setCurrentCell(current, 0);
    else
        grid_->setCurrentItem(nullptr);
}

// Writes the status column alone, so the selection and the other cells stay untouched between
// ticks.
void TAlarmStrip::ShowStatus() {
    for (int r = 0; r < int(rows_.size()) && r < grid_->rowCount(); ++r)
        if (QTableWidgetItem* cell = grid_->item(r, 4)) cell->setText(QString::fromStdString(rows_[r].Cells[4]));
}

void TAlarmStrip::DealSelected(const DealOpener& open) {
    Deal(grid_->currentRow(), open);
    ShowStatus();
}

void TAlarmStrip::PlaySelected(const PlayOpener& open) { PlayAlarm(grid_->currentRow(), open); }

void TAlarmStrip::DistortSelected() {
    Distort(grid_->currentRow());
    ShowStatus();
}

}  // namespace Client
