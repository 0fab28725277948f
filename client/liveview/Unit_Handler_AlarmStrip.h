#pragma once
// The alarm strip below the live panes: every tick copies the alarm queue's
// new entries into the rows, newest on top, and lets go of rows beyond the
// hundredth and of alarms 30 seconds old (discarding them from the queue
// unless the alarm worker holds them). The rows keep copies of the texts;
// the alarm pointers only identify queue entries and are never read.
//
// GUI thread only.

#include <ctime>
#include <string>
#include <vector>

namespace Client {

class TPublicInfo;
class TAlarmObject;

struct TAlarmStripRow {
    const TAlarmObject* Alarm = nullptr;
    std::string Cells[5];  // time, content, kind, source, status
};

class TAlarmStrip {
public:
    static constexpr int kMaxRows = 100;
    static constexpr int kKeepSeconds = 30;

    explicit TAlarmStrip(TPublicInfo& info) : info_(info) {}

    // One timer tick at the local time now; current is the selected row
    // (negative: none), moved so that the same alarm stays selected.
    void Tick(std::time_t now, int& current);
    const std::vector<TAlarmStripRow>& Rows() const { return rows_; }

    // "未处理", "误报", "处理", or empty for another status.
    static std::string StatusText(int status);
    // A local date-time text ("-" or "/" between the date parts); -1 when unreadable.
    static std::time_t ParseTime(const std::string& text);

private:
    TAlarmStripRow MakeRow(const TAlarmObject& alarm);

    TPublicInfo& info_;
    std::vector<TAlarmStripRow> rows_;
};

}  // namespace Client
