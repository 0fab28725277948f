/*
 * Answers requests on the links of alarm plans (AlarmConfig_Link), on logged alarms
 * (log_dvralarminfo) and on the entries attached to those alarms (log_alarminfo_link). Link
 * updates run record by record, each in its own CRecordTransaction, and PackKind chooses between
 * removing one link and storing one. A stored link carries the ID of its plan, which is looked up
 * in AlarmLinkConfig by object kind, object and alarm kind. The other handlers work directly
 * through CHandlerContext and stop at the first call that returns false.
 */
#include "service/handlers/AlarmHandlers.h"

#include "service/HandlerContext.h"
#include "service/handlers/RecordTransaction.h"
#include "zorvik/DBLinkerPool.h"
#include "zorvik/Guid.h"
#include "zorvik/Pack.h"
#include "zorvik/StringUtils.h"

namespace Service {
namespace {

// The link columns a request gives, in table order after the plan's ID.
const char* const kLinkFields[] = {
    "ObjectKind",   "ObjectID",    "AlarmKind",     "RemoteHostID",  "ChannelID",
    "IsScrot",      "ScrotNumber", "IsVideo",       "VideoMinutes",  "IsPTZPreset",
    "PTZPreset",    "IsRealplay",  "RealplayModel", "IsAlarmOutPut", "AlarmOutChannelIndex",
    "AlarmOutState"};

// Matches on five fields: the three that name the plan, plus the output channel index and
// ChannelID. Other links of the same plan stay.
bool DeleteOneLink(CRecordTransaction& db, CHandlerContext& h, int r) {
    return db.Execute(
        "DELETE FROM AlarmConfig_Link WHERE ObjectKind = ? AND ObjectID = ? AND AlarmKind = ? "
        "AND AlarmOutChannelIndex = ? AND ChannelID = ?",
        {h.Field("ObjectKind", r), h.Field("ObjectID", r), h.Field("AlarmKind", r), h.Field("AlarmOutChannelIndex", r),
         h.Field("ChannelID", r)});
}

// Stores one link under its plan; the plan look-up goes into the answer.
// Record 1 first clears the plan's links, so a storing request replaces them.
bool StoreLink(CRecordTransaction& db, CHandlerContext& h, int r) {
    // These three values serve both the clearing and the plan look-up, so both work on the same
    // plan.
    Zorvik::DBValues plan{h.Field("ObjectKind", r), h.Field("ObjectID", r), h.Field("AlarmKind", r)};
    // Later records must not clear again, or they would drop the links stored just before them.
    // Only the plan named in record 1 is cleared, and when record 1 is a removal, the storing
    // records after it add to the links already there.
    if (r == 1 &&
        !db.Execute("DELETE FROM AlarmConfig_Link WHERE ObjectKind = ? AND ObjectID = ? AND AlarmKind = ?", plan))
        return false;
    if (!db.Query("SELECT ID FROM AlarmLinkConfig WHERE ObjectKind = ? AND ObjectID = ? AND AlarmKind = ?", plan,
                  h.Answer()))
        return false;
    std::string columns = "ID";
    std::string marks = "?";
    // The look-up above wrote its rows into the answer, so the plan's ID is read back from the
    // answer's first record.
    Zorvik::DBValues values{h.Answer().GetFieldValue("ID", 1)};
    // Names, marks and values are extended together, which keeps them in step: 16 link fields plus
    // ID make 17 of each.
    for (const char* name : kLinkFields) {
        columns += std::string(", ") + name;
        marks += ", ?";
        values.push_back(h.Field(name, r));
    }
    return db.Execute("INSERT INTO AlarmConfig_Link (" + columns + ") VALUES (" + marks + ")", values);
}

}  // namespace

bool TAlarmConfigRetrieveLinkObject(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    std::string kind, object, alarmKind;
    if (!h.RequireField("ObjectKind", kind) || !h.RequireField("ObjectID", object) ||
        !h.RequireField("AlarmKind", alarmKind))
        return false;
    // The whole table is returned only if all three fields ask for all. When just one or two do,
    // the second query compares them like ordinary values.
    bool all = CHandlerContext::IsAll(kind) && CHandlerContext::IsAll(object) && CHandlerContext::IsAll(alarmKind);
    bool ok = all ? h.Query("SELECT * FROM AlarmConfig_Link", {})
                  : h.Query("SELECT * FROM AlarmConfig_Link WHERE ObjectKind = ? AND ObjectID = ? AND AlarmKind = ?",
                            {kind, object, alarmKind});
    return ok && h.Ok();
}

bool TAlarmConfigUpdateLinkObject(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    const int records = h.RecordCount();
    for (int r = 1; r <= records; ++r) {
        // The number 1 in PackKind removes the link; any other number stores it.
        bool remove = Zorvik::StrToInt(h.Field("PackKind", r)) == 1;
        // The transaction spans one record, so a failure in record 3 does not take back records 1
        // and 2. Within a record, the clearing, look-up and insert of StoreLink belong together.
        CRecordTransaction t(h, r);
        bool done =
            t.Run([&](CRecordTransaction& db) { return remove ? DeleteOneLink(db, h, r) : StoreLink(db, h, r); });
        if (!done) return false;
    }
    return h.Ok();
}

// Writes a single row to log_alarminfo_link, however many records the packet holds, as its fields
// are read without a record number.
bool TAlarmDeal(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    std::string alarmId;
    if (!h.RequireField("AlarmInfoID", alarmId)) return false;
    std::string id = Zorvik::NewGuidString();
    // Without an ID the request ends before the database is touched.
    if (id.empty()) return h.FailExecute();
    return h.Execute(
               "INSERT INTO log_alarminfo_link (ID, AlarmInfoID, LinkDateTime, LinkType, LinkContext, "
               "FilePath, MsgContext, MsgContact) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
               {id, alarmId, h.Field("LinkDateTime"), h.Field("LinkType"), h.Field("LinkContext"), h.Field("FilePath"),
                h.Field("MsgContext"), h.Field("MsgContact")}) &&
           h.Ok();
}

// Works in two passes over the records: the first checks that each alarm exists, the second
// updates. With three records of which the last is unknown, none of the three is changed.
bool TAlarmUpdateAlarmInfo(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    const int records = h.RecordCount();
    // An alarm the log does not hold (a manual alarm of a client) cannot be
    // dealt with: answer "61" before anything changes, rather than success.
    for (int r = 1; r <= records; ++r) {
        // Declared inside the loop so that the emptiness test below speaks of this record's alarm
        // and not of rows found for an earlier one.
        Zorvik::CDBRows rows;
        if (!h.Select("SELECT AlarmInfoID FROM log_dvralarminfo WHERE AlarmInfoID = ?", {h.Field("AlarmInfoID", r)},
                      rows))
            return false;
        if (rows.rows.empty()) return h.Fail(Zorvik::ErrNotFound);
    }
    for (int r = 1; r <= records; ++r)
        if (!h.Execute("UPDATE log_dvralarminfo SET DealMan = ?, Comment = ?, Status = ? WHERE AlarmInfoID = ?",
                       {h.Field("DealMan", r), h.Field("Comment", r), h.Field("Status", r), h.Field("AlarmInfoID", r)}))
            return false;
    return h.Ok();
}

// Reads the entries that TAlarmDeal adds for an alarm, not the alarm's own row in
// log_dvralarminfo.
bool TAlarmRetrieveAlarmInfo(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    std::string alarmId;
    if (!h.RequireField("AlarmInfoID", alarmId)) return false;
    return h.Query("SELECT * FROM log_alarminfo_link WHERE AlarmInfoID = ?", {alarmId}) && h.Ok();
}

}  // namespace Service
