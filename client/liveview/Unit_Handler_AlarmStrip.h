#pragma once
// The alarm strip below the live panes: every tick copies the alarm queue's
// new entries into the rows, newest on top, and lets go of rows beyond the
// hundredth and of alarms 30 seconds old (discarding them from the queue
// unless the alarm worker holds them). The rows keep copies of the texts;
// the alarm pointers only identify queue entries and are never read. The
// strip shows its rows in the grid the window lays out, one line each, and
// its buttons act on the grid's selected line.
//
// GUI thread only.

#include <ctime>
#include <functional>
#include <string>
#include <vector>

class QTableWidget;

namespace Client {

class TPublicInfo;
class TAlarmObject;

struct TAlarmStripRow {
    const TAlarmObject* Alarm = nullptr;
    std::string Cells[5];  // time, content, kind, source, status
    std::string AlarmInfoID;
    std::string RemoteHostID;
    int ChannelIndex = 0;
};

// What the deal window of one strip alarm is opened with.
struct TAlarmDealRequest {
    std::string AlarmInfoID;
    std::string KindText, TimeText, SourceText, ContentText;
    std::string HostID, ChannelID;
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

    // The modal alarm windows the buttons open; empty opens nothing.
    using DealOpener = std::function<void(const TAlarmDealRequest&)>;
    using PlayOpener = std::function<void(const std::string& hostId, const std::string& channelId)>;

    // The buttons on the selected row (negative: none). Deal and false
    // alarm give the row its alarm's new status text.
    void Deal(int row, const DealOpener& open);
    void PlayAlarm(int row, const PlayOpener& open);
    void Distort(int row);

    // The grid the window laid out: its five columns. GUI thread.
    void AttachGrid(QTableWidget* grid);
    // One tick shown in the grid: its rows anew, the same alarm selected. GUI thread.
    void TickGrid(std::time_t now);
    // The buttons on the grid's selected line; the status column follows. GUI thread.
    void DealSelected(const DealOpener& open);
    void PlaySelected(const PlayOpener& open);
    void DistortSelected();

    // A local date-time text ("-" or "/" between the date parts); -1 when unreadable.
    static std::time_t ParseTime(const std::string& text);

private:
    TAlarmStripRow MakeRow(const TAlarmObject& alarm);
    // The row's channel; false (with the message shown) when there is
    // no row or no such channel.
    bool ChannelOf(int row, std::string& hostId, std::string& channelId);
    // Reads the row's queue entry under the queue's lock; false when it is gone.
    bool ReadQueued(const TAlarmStripRow& row, TAlarmObject& copy);
    // The status column from the rows.
    void ShowStatus();

    TPublicInfo& info_;
    std::vector<TAlarmStripRow> rows_;
    QTableWidget* grid_ = nullptr;
};

}  // namespace Client
