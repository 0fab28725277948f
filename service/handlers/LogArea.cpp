#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/PublicInfo.h"
#include "service/handlers/Areas.h"
#include "service/handlers/DateText.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/Log.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/base/Pack.h"

#include <string>

namespace Service {
namespace {

constexpr int kLogPageSize = 200;
constexpr int kAlarmRemoveWindow = 200;
const char* const kAlarmLogCategory = "Retrieve_AlarmLog";

// The conditions of one statement and their values, in placeholder order.
class Filter {
public:
    void Add(const std::string& condition, const std::string& value) {
        where_ += (where_.empty() ? " WHERE " : " AND ") + condition;
        values_.push_back(value);
    }
    void AddRaw(const std::string& condition) { where_ += (where_.empty() ? " WHERE " : " AND ") + condition; }
    // "-1" asks for no condition.
    void AddUnlessAll(const std::string& condition, const std::string& value) {
        if (!CHandlerContext::IsAll(value)) Add(condition, value);
    }
    const std::string& Where() const { return where_; }
    const Zorvik::DBValues& Values() const { return values_; }

private:
    std::string where_;
    Zorvik::DBValues values_;
};

void WriteServiceLog(const std::string& category, const std::string& text) {
    if (PublicInfo* info = PublicInfo::Instance()) info->Log().Write(category, text);
}

// A date bound in the stored form; "-1" (no bound) only where allowed.
bool DateBound(std::string& value, bool allowAll) {
    if (allowAll && CHandlerContext::IsAll(value)) return true;
    return DateText::Normalise(value, value);
}

// Both bounds of an inclusive range: required, and real date-times.
bool RequireDateRange(CHandlerContext& h, std::string& begin, std::string& end) {
    if (!h.RequireField("Begin_Datetime", begin) || !h.RequireField("End_Datetime", end)) return false;
    return (DateBound(begin, false) && DateBound(end, false)) || h.FailParameter();
}

// The one record of a request on a user's log: its inclusive range on
// dateColumn and, unless everyUser(Code), its user in codeColumn. False
// once answered.
bool UserLogFilter(CHandlerContext& h, const std::string& dateColumn, const std::string& codeColumn,
                   bool (*everyUser)(const std::string&), Filter& filter) {
    std::string begin, end;
    if (!h.RequireOneRecord() || !RequireDateRange(h, begin, end)) return false;
    filter.Add(dateColumn + " >= ?", begin);
    filter.Add(dateColumn + " <= ?", end);
    std::string code = h.Field("Code");
    if (!everyUser(code)) filter.Add(codeColumn + " = ?", code);
    return true;
}

bool IsEmpty(const std::string& code) { return code.empty(); }

// Login and operation logs: one user ("-1" every user) within an inclusive
// range, paged on the date column.
bool RetrieveUserLog(Zorvik::CNetPacket* packet, const std::string& table, const std::string& columns,
                     const std::string& dateColumn) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    Filter filter;
    if (!UserLogFilter(h, dateColumn, "Code", CHandlerContext::IsAll, filter)) return false;
    return h.Paged("SELECT " + columns, " FROM " + table + filter.Where(), filter.Values(), dateColumn,
                   h.Field("OffSet"), kLogPageSize);
}

// Removal by inclusive range; an empty Code means every user ("-1" is an
// ordinary code here).
bool RemoveUserLog(Zorvik::CNetPacket* packet, const std::string& table, const std::string& dateColumn) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    Filter filter;
    if (!UserLogFilter(h, dateColumn, "Code", IsEmpty, filter)) return false;
    if (!h.Execute("DELETE FROM " + table + filter.Where(), filter.Values())) return false;
    return h.Ok();
}

bool TLogRetrieveLoginLog(Zorvik::CNetPacket* packet) {
    return RetrieveUserLog(packet, "log_login", "Code, LoginDate, LogoutDate, IP, Mac", "LoginDate");
}

bool TLogRemoveLoginLog(Zorvik::CNetPacket* packet) { return RemoveUserLog(packet, "log_login", "LoginDate"); }

bool TLogRetrieveOperationLog(Zorvik::CNetPacket* packet) {
    return RetrieveUserLog(packet, "Log_Operate", "Code, OperateDate, IP, Mac, Context", "OperateDate");
}

bool TLogRemoveOperationLog(Zorvik::CNetPacket* packet) { return RemoveUserLog(packet, "Log_Operate", "OperateDate"); }

bool TLogRemoveRealVideoPlayLog(Zorvik::CNetPacket* packet) {
    return RemoveUserLog(packet, "Log_RealPlay_Video", "OperateDatetime");
}

bool TLogRetrieveAlarmLog(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string begin = h.Field("Begin_Datetime");
    std::string end = h.Field("End_Datetime");
    std::string kind = h.Field("AlarmKind");
    std::string host = h.Field("RemoteHostID");
    int page = CHandlerContext::ParsePage(h.Field("OffSet"));
    bool valid = !begin.empty() && !end.empty() && !kind.empty() && !host.empty() && page >= 1 &&
                 DateBound(begin, true) && DateBound(end, true);
    if (!valid) {
        WriteServiceLog(kAlarmLogCategory, "参数不符合要求或规则");
        return h.FailParameter();
    }

    // Both time bounds are exclusive; every "-1" drops its condition.
    Filter filter;
    filter.AddUnlessAll("AlarmDateTime > ?", begin);
    filter.AddUnlessAll("AlarmDateTime < ?", end);
    filter.AddUnlessAll("AlarmKind = ?", kind);
    filter.AddUnlessAll("RemoteHostID = ?", host);
    filter.AddUnlessAll("ChannelIndex = ?", h.Field("ChannelIndex"));
    filter.AddUnlessAll("DealMan = ?", h.Field("DealMan"));
    filter.AddUnlessAll("Status = ?", h.Field("Status"));

    const std::string from = " FROM log_dvralarminfo" + filter.Where();
    std::string total = "0";
    if (page == 1) {
        Zorvik::CDBRows rows;
        if (!h.Select("SELECT COUNT(*) AS LogRecordNum" + from, filter.Values(), rows)) return false;
        total = rows.Value(0, "LogRecordNum");
    }
    h.Answer().Reset();
    std::string sql = CHandlerContext::PageStatement("SELECT *", from, "AlarmDateTime", "rowid", page, kLogPageSize);
    bool ok = h.Pool().Query(sql, CHandlerContext::PageValues(filter.Values()), h.Answer());
    WriteServiceLog(kAlarmLogCategory, " SQL = " + sql + " \r\n" + (ok ? " 执行成功 " : " 执行失败 "));
    if (!ok) return h.FailExecute();
    return h.Ok(total.empty() ? "0" : total);
}

// Deletes the alarms of a time window (both bounds exclusive), an alarm kind,
// a recorder and a channel, each "-1" for no condition. The alarm log names
// a channel by its recorder and number, so RemoteChannelID selects the rows
// whose recorder and channel number are those of that Channel row. OffSet,
// when given, limits the removal to the 200 rows of that page of the
// retrieval's ascending order; empty or "-1" removes every matching row.
bool TLogRemoveAlarmLog(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    std::string begin, end;
    if (!h.RequireField("Begin_Datetime", begin) || !h.RequireField("End_Datetime", end)) return false;
    std::string offset = h.Field("OffSet");
    int page = CHandlerContext::ParsePage(offset);
    bool windowed = !offset.empty() && !CHandlerContext::IsAll(offset);
    if (!DateBound(begin, true) || !DateBound(end, true) || (windowed && page < 1)) return h.FailParameter();

    Filter filter;
    filter.AddUnlessAll("AlarmDateTime > ?", begin);
    filter.AddUnlessAll("AlarmDateTime < ?", end);
    filter.AddUnlessAll("AlarmKind = ?", h.Field("AlarmKind"));
    filter.AddUnlessAll("RemoteHostID = ?", h.Field("RemoteHostID"));
    filter.AddUnlessAll(
        "EXISTS (SELECT 1 FROM Channel c WHERE c.ChannelID = ? AND c.RemoteHostID = log_dvralarminfo.RemoteHostID"
        " AND c.ChannelIndex = log_dvralarminfo.ChannelIndex)",
        h.Field("RemoteChannelID"));

    std::string sql = "DELETE FROM log_dvralarminfo" + filter.Where();
    if (windowed) {
        long long skip = static_cast<long long>(page - 1) * kAlarmRemoveWindow;
        sql = "DELETE FROM log_dvralarminfo WHERE rowid IN (SELECT rowid FROM log_dvralarminfo" + filter.Where() +
              " ORDER BY AlarmDateTime ASC, rowid ASC LIMIT " + std::to_string(kAlarmRemoveWindow) + " OFFSET " +
              std::to_string(skip) + ")";
    }
    if (!h.Execute(sql, filter.Values())) return false;
    return h.Ok();
}

bool TLogAddRealVideoPlayLog(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    if (!h.RequireRecords()) return false;
    bool stored = h.EachRecord([&h](int row) {
        return h.Execute(
            "INSERT INTO Log_RealPlay_Video (Code, RemoteHostID, ChannelID, OperateDatetime, Context, Kind)"
            " VALUES (?, ?, ?, ?, ?, ?)",
            {h.Field("Code", row), h.Field("RemoteHostID", row), h.Field("ChannelID", row),
             DateText::NormaliseOrKeep(h.Field("OperateDatetime", row)), h.Field("Context", row),
             h.Field("Kind", row)});
    });
    return stored && h.Ok();
}

// Only rows whose recorder still exists are found; Kind always compared.
bool TLogRetrieveRealVideoPlayLog(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    h.Answer().Reset();
    Filter filter;
    filter.AddRaw("r.RemoteHostID = v.RemoteHostID");
    if (!UserLogFilter(h, "v.OperateDatetime", "v.Code", CHandlerContext::IsAll, filter)) return false;
    filter.Add("v.Kind = ?", h.Field("Kind"));
    return h.Paged(
        "SELECT v.Code AS Code, v.RemoteHostID AS RemoteHostID, v.ChannelID AS ChannelID,"
        " v.OperateDatetime AS OperateDatetime, v.Context AS Context, v.Kind AS Kind,"
        " r.RemoteHostName AS RemoteHostName",
        " FROM Log_RealPlay_Video v, RemoteHost r" + filter.Where(), filter.Values(), "v.OperateDatetime",
        h.Field("OffSet"), kLogPageSize, "v.rowid");
}

}  // namespace

// Requests TLog.*.
void RegisterLogArea(CHandlerTable& table) {
    table.Set("TLog.Retrieve_LoginLog", TLogRetrieveLoginLog);
    table.Set("TLog.Remove_LoginLog", TLogRemoveLoginLog);
    table.Set("TLog.Retrieve_OperationLog", TLogRetrieveOperationLog);
    table.Set("TLog.Remove_OperationLog", TLogRemoveOperationLog);
    table.Set("TLog.Retrieve_AlarmLog", TLogRetrieveAlarmLog);
    table.Set("TLog.Remove_AlarmLog", TLogRemoveAlarmLog);
    table.Set("TLog.Add_RealVideoPlayLog", TLogAddRealVideoPlayLog);
    table.Set("TLog.Retrieve_RealVideoPlayLog", TLogRetrieveRealVideoPlayLog);
    table.Set("TLog.Remove_RealVideoPlayLog", TLogRemoveRealVideoPlayLog);
}

}  // namespace Service
