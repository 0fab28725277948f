/*
 * Writes queued alarms into the alarm log. Each pass of Run lets Step move a batch from the shared
 * queue into the pack, look up two names per alarm and insert one row. Two such threads share the
 * queue, so rows need not reach the table in the order the alarms were queued.
 */
#include "service/alarm/CMSSender.h"

#include "service/ServiceLog.h"
#include "service/alarm/CMSTaskList.h"
#include "zorvik/db/DBLinkerPool.h"

namespace Service::Alarm {
namespace {

const char* const kHostName = "SELECT RemoteHostName FROM RemoteHost WHERE RemoteHostID = ?";
const char* const kChannelName = "SELECT ChannelName FROM Channel WHERE RemoteHostID = ? AND ChannelIndex = ?";
const char* const kInsert =
    "INSERT INTO log_dvralarminfo (AlarmInfoID, AlarmDateTime, AlarmKind, AlarmContext, RemoteHostID, "
    "RemoteHostName, ChannelIndex, ChannelName, DealMan, Comment, Status) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// The statement with its values, for the log.
std::string Statement(const std::string& sql, const Zorvik::DBValues& values) {
    std::string text = sql + " [";
    // The values a and b are shown as ['a', 'b']. The text is for reading only; the statement
    // itself runs with bound values.
    for (size_t i = 0; i < values.size(); ++i) text += (i ? ", '" : "'") + values[i] + "'";
    return text + "]";
}

// The first row's value of a one-column query; "" when there is none or the
// query failed (then logged).
std::string LookUp(Zorvik::CDBLinkerPool& pool, const char* sql, const Zorvik::DBValues& values, const char* column,
                   const std::string& failure) {
    Zorvik::CDBRows rows;
    if (!pool.Select(sql, values, rows)) {
        WriteLog("InsertAlarmInfoToDB", failure + Statement(sql, values));
        return std::string();
    }
    return rows.rows.empty() ? std::string() : rows.Value(0, column);
}

}  // namespace

CCMSSender::CCMSSender(CCMSTaskList& list, Zorvik::CDBLinkerPool& pool)
    : list_(list), pool_(pool), countLine_("CCMSTaskList", "g_CMSTaskList") {}

CCMSSender::~CCMSSender() { Stop(); }

void CCMSSender::Run() {
    // Comes before Step, so the count includes the batch about to be taken.
    countLine_.Maybe([this] { return list_.GetCount(); });
    Step();
    // A batch is limited, so tasks may be left over; waking itself makes the next pass follow
    // without a rest.
    if (list_.GetCount() > 0)
        Wake();
    else
        RestFor(countLine_.UntilDue());  // the list wakes its senders
}

void CCMSSender::Step() {
    CCMSTaskList::FillPack(list_.Queue(), body_);
    int count = body_.GetRecordCount();
    // Pack rows count from 1. An empty queue gives no records, and the loop is skipped.
    for (int row = 1; row <= count; ++row) {
        std::string guid = body_.GetFieldValue("GUID", row);
        std::string hostID = body_.GetFieldValue("AlarmHostID", row);
        std::string channel = body_.GetFieldValue("AlarmChannelIndex", row);
        std::string kind = body_.GetFieldValue("AlarmType", row);
        std::string time = body_.GetFieldValue("AlarmDateTime", row);
        std::string status = body_.GetFieldValue("AlarmStatus", row);

        // A name that is not found stays empty, and the alarm is logged all the same.
        std::string hostName = LookUp(pool_, kHostName, {hostID}, "RemoteHostName", "查询主机名称失败，SQL=");
        std::string channelName =
            LookUp(pool_, kChannelName, {hostID, channel}, "ChannelName", "查询通道名称失败，SQL=");
        // The order must follow the column list of kInsert, eleven values for eleven placeholders.
        // AlarmContext, DealMan and Comment start out empty.
        Zorvik::DBValues values{guid, time, kind, "", hostID, hostName, channel, channelName, "", "", status};
        // The task has already left the queue, so a failed insert is logged and not tried again,
        // and the loop goes on with the next alarm.
        if (!pool_.Execute(kInsert, values))
            WriteLog("InsertAlarmInfoToDB", "报警信息插入数据失败，SQL=" + Statement(kInsert, values));
    }
}

}  // namespace Service::Alarm
