/*
 * Answers client requests about logged alarms: recording how one was dealt with, changing its
 * handling state and reading the records back. Each handler wraps the packet in a CHandlerContext,
 * checks the request, runs SQL with bound parameters and ends with h.Ok(), which a failed step
 * skips. The registration at the end ties the handlers to their request names.
 */
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/RecordTransaction.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/Guid.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/StringUtils.h"

namespace Service {
namespace {

bool TAlarmDeal(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    std::string alarmId;
    if (!h.RequireField("AlarmInfoID", alarmId)) return false;
    // Each call adds a row with an ID of its own, so one alarm can gather several records, which
    // TAlarmRetrieveAlarmInfo later reads by AlarmInfoID.
    std::string id = Zorvik::NewGuidString();
    if (id.empty()) return h.FailExecute();
    return h.Execute(
               "INSERT INTO log_alarminfo_link (ID, AlarmInfoID, LinkDateTime, LinkType, LinkContext, "
               "FilePath, MsgContext, MsgContact) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {id, alarmId, h.Field("LinkDateTime"), h.Field("LinkType"), h.Field("LinkContext"), h.Field("FilePath"),
                h.Field("MsgContext"), h.Field("MsgContact")}) &&
           h.Ok();
}

bool TAlarmUpdateAlarmInfo(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    const int records = h.RecordCount();
    // An alarm the log does not hold (a manual alarm of a client) cannot be
    // dealt with: answer "61" before anything changes, rather than success.
    for (int r = 1; r <= records; ++r) {
        Zorvik::CDBRows rows;
        // This loop runs to its end before the first update. If the third of three records names
        // an unknown alarm, the first two are not changed either.
        if (!h.Select("SELECT AlarmInfoID FROM log_dvralarminfo WHERE AlarmInfoID = ?", {h.Field("AlarmInfoID", r)},
                      rows))
            return false;
        if (rows.rows.empty()) return h.Fail(Zorvik::ErrNotFound);
    }
    bool updated = h.EachRecord([&h](int r) {
        // Writes all three columns from the record, so a client that means to change only the
        // status has to send the other two again.
        return h.Execute(
            "UPDATE log_dvralarminfo SET DealMan = ?, Comment = ?, Status = ? WHERE AlarmInfoID = ?",
            {h.Field("DealMan", r), h.Field("Comment", r), h.Field("Status", r), h.Field("AlarmInfoID", r)});
    });
    return updated && h.Ok();
}

bool TAlarmRetrieveAlarmInfo(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    std::string alarmId;
    if (!h.RequireField("AlarmInfoID", alarmId)) return false;
    return h.Query("SELECT * FROM log_alarminfo_link WHERE AlarmInfoID = ?", {alarmId}) && h.Ok();
}

}  // namespace

// Requests TAlarm.*.
void RegisterAlarmArea(CHandlerTable& table) {
    table.Set("TAlarm.Deal", TAlarmDeal);
    table.Set("TAlarm.UpdateAlarmInfo", TAlarmUpdateAlarmInfo);
    table.Set("TAlarm.RetrieveAlarmInfo", TAlarmRetrieveAlarmInfo);
}

}  // namespace Service
