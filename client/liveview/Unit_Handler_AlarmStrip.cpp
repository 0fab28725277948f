#include "client/liveview/Unit_Handler_AlarmStrip.h"

#include "client/core/Unit_Handler_PublicInfo.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace Client {

std::string TAlarmStrip::StatusText(int status) {
    switch (status) {
        case 0:
            return "未处理";
        case 1:
            return "误报";
        case 2:
            return "处理";
        default:
            return {};
    }
}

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

TAlarmStripRow TAlarmStrip::MakeRow(const TAlarmObject& alarm) {
    TAlarmStripRow row;
    row.Alarm = &alarm;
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
    row.Cells[4] = StatusText(alarm.Status);
    return row;
}

void TAlarmStrip::Tick(std::time_t now, int& current) {
    TAlarmList& queue = info_.AlarmQueue;
    {
        std::lock_guard guard(queue.Mutex());
        int count = queue.Count();
        int first = 0;
        if (!rows_.empty())
            for (int i = count - 1; i >= 0; --i)
                if (queue.Items(i) == rows_.front().Alarm) {
                    first = i + 1;
                    break;
                }
        for (int i = first; i < count; ++i) {
            rows_.insert(rows_.begin(), MakeRow(*queue.Items(i)));
            if (current >= 0) ++current;
        }
    }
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

}  // namespace Client
