// Requests TTask.*: recording tasks per channel and week, their day
// templates, and the tasks of one weekday for the programs that record.

#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/ServiceLog.h"
#include "service/handlers/Areas.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/Guid.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/StringUtils.h"

#include <array>

namespace Service {
namespace {

// Monday first. The position gives the weekday (index = day - 1), and TTask_UpdateItems binds its
// values in this order, so it must match the column list of the INSERT there.
const std::array<const char*, 7> kDayColumns = {"Time_Monday", "Time_Tuesday",  "Time_Wednesday", "Time_Thursday",
                                                "Time_Friday", "Time_Saturday", "Time_Sunday"};

// The tasks of weekday `day` (1 Monday .. 7 Sunday) joined with their
// channel, recorder and the day's template. The day's column name comes from
// the fixed table above; every request value is bound.
std::string VodTaskStatement(int day, bool local) {
    // The caller must have checked that day is 1 to 7, as the index is not checked here. Day 3
    // gives t.Time_Wednesday.
    const std::string dayColumn = std::string("t.") + kDayColumns[day - 1];
    // The first placeholder takes the weekday digit, looked up inside WeekString: day 3 matches a
    // WeekString of 135. Only the non-local form has a second one, for the recording server. The
    // joins are inner, so a task whose day column names no template gives no row, and template 1
    // is left out. Each part of TaskStr goes through ifnull because one NULL would make the whole
    // concatenation NULL.
    return "SELECT t.TaskItemsID AS ID, t.CodeType AS CodeType, r.RemoteHostID AS RemoteHostID, "
           "c.ChannelID AS ChannelID, c.ChannelIndex AS ChannelIndex, c.ChannelIndex AS RemoteHostItemIndex, "
           "t.Kind AS Kind, r.SerialNumber AS DeviceSerialNo, r.RemoteIP AS LAN_IPAddress, "
           "r.RemotePort AS LAN_Port, r.LoginName AS LoginName, r.LoginPwd AS LoginPwd, "
           "r.ProductorID AS ProductorID, "
           "ifnull(p.TaskStr1, '') || ifnull(p.TaskStr2, '') || ifnull(p.TaskStr3, '') || ifnull(p.TaskStr4, '') "
           "AS TaskStr, '" +
           std::string(local ? "0" : "1") +
           "' AS StoreType, "
           "date('now', 'localtime') AS curDate "
           "FROM TaskItems t JOIN Channel c ON c.ChannelID = t.ChannelID "
           "JOIN RemoteHost r ON r.RemoteHostID = c.RemoteHostID "
           "JOIN TaskTemplate p ON p.TemplateID = " +
           dayColumn +
           " "
           "WHERE instr(t.WeekString, ?) > 0 AND p.TemplateID <> '1' AND " +
           (local ? std::string("t.StoreType = '0'") : std::string("t.StoreType = '1' AND r.BindingVodSvrID = ?"));
}

// The answer as text for the log, with the recorders' passwords blanked.
std::string LoggedCopy(Zorvik::CPack& answer) {
    // Works on a copy because the answer itself must still carry the passwords to the recording
    // program. Rows count from 1, fields from 0.
    Zorvik::CPack copy;
    int records = answer.GetRecordCount();
    for (int row = 1; row <= records; ++row)
        for (int i = 0; i < answer.GetFieldCount(); ++i) {
            std::string name = answer.GetFieldName(i);
            copy.AddFieldValue(name, row, name == "LoginPwd" ? "" : answer.GetFieldValue(name, row));
        }
    copy.EndRecord();
    std::string text;
    copy.GetText(text);
    return text;
}

bool TTask_GetVodTask(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    int day = Zorvik::StrToInt(h.Field("WeekIndex"));
    // Checked before the statement is built, since the day indexes the column table.
    if (day < 1 || day > 7) return h.FailParameter();
    std::string storeType = h.Field("StoreType");
    // A missing StoreType counts as 1, so only a value that converts to 0 asks for the local
    // tasks.
    bool local = Zorvik::StrToInt(storeType.empty() ? "1" : storeType) == 0;
    // The values must follow the placeholders of VodTaskStatement: one for the local form, two for
    // the other.
    Zorvik::DBValues values{std::to_string(day)};
    if (!local) values.push_back(h.Field("VODServerID"));
    const std::string sql = VodTaskStatement(day, local);
    if (!h.Query(sql, values)) return false;
    WriteLog(local ? "Task_RetrieveItemsForServer_Local" : "Task_RetrieveItemsForServer",
             "SQL = " + sql + "\r\n\r\n" + LoggedCopy(h.Answer()));
    return h.Ok();
}

bool TTask_RetrieveItems(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    std::string channel, kind;
    if (!h.RequireOneRecord() || !h.RequireField("ChannelID", channel) || !h.RequireField("Kind", kind)) return false;
    // Asking for all channels filters by Kind alone. The StoreType of the request is then ignored
    // and tasks of both store types come back.
    bool ok = CHandlerContext::IsAll(channel)
                  ? h.Query("SELECT * FROM TaskItems WHERE Kind = ?", {kind})
                  : h.Query("SELECT * FROM TaskItems WHERE Kind = ? AND ChannelID = ? AND StoreType = ?",
                            {kind, channel, h.Field("StoreType")});
    return ok && h.Ok();
}

// Replaces tasks by channel, kind and store type, one transaction for each record. Saving a task
// therefore removes whatever was stored under the same three values and gives the new row a new
// TaskItemsID.
bool TTask_UpdateItems(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    if (!h.RequireRecords()) return false;
    bool done = h.EachRecord([&h](int row) {
        std::string channel = h.Field("ChannelID", row), kind = h.Field("Kind", row);
        std::string storeType = h.Field("StoreType", row);
        if (channel.empty() || kind.empty() || storeType.empty())
            return h.FailParameter();  // the records before stay saved
        std::string id = Zorvik::NewGuidString();
        Zorvik::DBValues values{id, channel, kind, storeType, h.Field("CodeType", row), h.Field("WeekString", row)};
        // Six values stand before the seven days and Comment follows them, which makes the
        // fourteen placeholders of the INSERT. A change to one list needs the same change in the
        // other.
        for (const char* day : kDayColumns) values.push_back(h.Field(day, row));
        values.push_back(h.Field("Comment", row));
        // Delete and insert together: a failed insert keeps the old task.
        const char* failed = "1";
        // An empty id means no GUID could be made. The transaction is then not started, so the old
        // task stays, and the answer carries detail 1.
        bool ok = !id.empty() && h.Pool().Transaction([&](Zorvik::CDBLinker& db) {
            // Set again inside the body, so that the detail is right even if the body runs more
            // than once.
            failed = "1";
            if (!db.Execute("DELETE FROM TaskItems WHERE ChannelID = ? AND Kind = ? AND StoreType = ?",
                            {channel, kind, storeType}))
                return false;
            // From here a failure belongs to the insert: the client gets 000003 with detail 2
            // instead of 1.
            failed = "2";
            return db.Execute(
                "INSERT INTO TaskItems (TaskItemsID, ChannelID, Kind, StoreType, CodeType, WeekString, "
                "Time_Monday, Time_Tuesday, Time_Wednesday, Time_Thursday, Time_Friday, "
                "Time_Saturday, Time_Sunday, Comment) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                values);
        });
        return ok || h.Fail("000003", failed);
    });
    return done && h.Ok();
}

bool TTask_RetrieveTemplate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    // The whole table is asked for without parameters, so a request that carries a record is
    // refused.
    if (h.RecordCount() != 0) return h.FailCount();
    return h.Query("SELECT * FROM TaskTemplate", {}) && h.Ok();
}

// Changes existing templates only and never inserts one. All text columns are overwritten from the
// request, so a client must send the complete row, not just the changed parts.
bool TTask_UpdateTemplate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    if (!h.RequireRecords()) return false;
    bool done = h.EachRecord([&h](int row) {
        std::string id = h.Field("TemplateID", row);
        if (id.empty()) return h.FailCount();  // the records before stay saved
        Zorvik::DBValues values{h.Field("TemplateName", row)};
        for (int i = 1; i <= 7; ++i) values.push_back(h.Field("TaskStr" + std::to_string(i), row));
        values.push_back(h.Field("Comment", row));
        // Bound last because the placeholder in the WHERE clause is the tenth and final one, after
        // the name, seven parts and the comment.
        values.push_back(id);
        return h.Execute(
            "UPDATE TaskTemplate SET TemplateName = ?, TaskStr1 = ?, TaskStr2 = ?, TaskStr3 = ?, "
            "TaskStr4 = ?, TaskStr5 = ?, TaskStr6 = ?, TaskStr7 = ?, Comment = ? WHERE TemplateID = ?",
            values);
    });
    return done && h.Ok();
}

}  // namespace

// Ties the request names to the handlers above. A handler without an entry here cannot be reached,
// as they are local to this file.
void RegisterTaskArea(CHandlerTable& table) {
    table.Set("TTask.GetVodTask", TTask_GetVodTask);
    table.Set("TTask.RetrieveItems", TTask_RetrieveItems);
    table.Set("TTask.UpdateItems", TTask_UpdateItems);
    table.Set("TTask.RetrieveTemplate", TTask_RetrieveTemplate);
    table.Set("TTask.UpdateTemplate", TTask_UpdateTemplate);
}

}  // namespace Service
