/*
 * Serves the requests that read and change the tables AlarmLinkConfig and AlarmTimeTemplate. Each
 * handler builds a CHandlerContext over its packet, checks the record count and needed fields,
 * runs its SQL and ends in h.Ok(), or returns false at the first step that fails. Plans are
 * replaced by a delete and an insert in a transaction of their own for each record, while
 * templates are updated in place by TemplateID. Records are numbered from 1.
 */
#include "service/handlers/AlarmConfigHandlers.h"

#include "service/HandlerContext.h"
#include "zorvik/DBLinker.h"
#include "zorvik/DBLinkerPool.h"
#include "zorvik/Guid.h"

#include <string>
#include <vector>

namespace Service {
namespace {

// The plan columns a request carries, in table order after ID.
const std::vector<std::string>& PlanFields() {
    // UpdateOnePlan picks ObjectKind, ObjectID and AlarmKind from this list by position (0, 1 and
    // 10), so a column added or moved before AlarmKind means changing those positions too.
    static const std::vector<std::string> fields{
        "ObjectKind",       "ObjectID",     "WeekString",    "Time_Monday", "Time_Tuesday",  "Time_Wednesday",
        "Time_Thursday",    "Time_Friday",  "Time_Saturday", "Time_Sunday", "AlarmKind",     "IsTextAlarm",
        "TextAlarmContext", "IsSoundAlarm", "IsScrot",       "ScrotNumber", "ScrotInterval", "IsVideo",
        "VideoMinutes",     "IsPTZPreset",  "PTZPreset",     "IsMessage",   "IsRealplay",    "RealplayModel"};
    return fields;
}

// Column names and marks grow in the same loop, so they stay equal in number: 24 fields plus ID
// give 25 marks. Only the fixed names enter the SQL text; request data is bound.
std::string InsertPlanSql() {
    std::string columns = "ID";
    std::string marks = "?";
    for (const std::string& field : PlanFields()) {
        columns += ", " + field;
        marks += ", ?";
    }
    return "INSERT INTO AlarmLinkConfig (" + columns + ") VALUES (" + marks + ")";
}

// Replaces the plans of one object and alarm kind by the record, in one
// transaction: a failed insert leaves the old plan in place. The answer's
// message says which statement failed ("1" the removal, "2" the insert).
bool UpdateOnePlan(CHandlerContext& h, int row) {
    Zorvik::DBValues values;
    for (const std::string& field : PlanFields()) values.push_back(h.Field(field, row));
    // The three key values are copied out before the new ID is put in front, which shifts every
    // position by one.
    const std::string kind = values[0];
    const std::string object = values[1];
    const std::string alarmKind = values[10];
    if (kind.empty() || object.empty() || alarmKind.empty()) return h.FailParameter();
    // ID is the first column of InsertPlanSql, so its value has to stand first as well.
    values.insert(values.begin(), Zorvik::NewGuidString());
    if (values.front().empty()) return h.Fail("000003", "2");

    // Moves to "2" once the removal has passed, so a false from the transaction is reported with
    // the step it had reached.
    const char* failed = "1";
    bool done = h.Pool().Transaction([&](Zorvik::CDBLinker& db) {
        if (!db.Execute("DELETE FROM AlarmLinkConfig WHERE ObjectKind = ? AND ObjectID = ? AND AlarmKind = ?",
                        {kind, object, alarmKind}))
            return false;
        failed = "2";
        return db.Execute(InsertPlanSql(), values);
    });
    return done || h.Fail("000003", failed);
}

}  // namespace

bool TAlarmConfig_RetrieveItems(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    std::string kind;
    std::string object;
    if (!h.RequireOneRecord() || !h.RequireField("ObjectKind", kind) || !h.RequireField("ObjectID", object))
        return false;
    // ObjectKind alone decides whether the whole table is read. ObjectID must still be present
    // then, but takes no part in the query.
    bool ok = CHandlerContext::IsAll(kind)
                  ? h.Query("SELECT * FROM AlarmLinkConfig ORDER BY rowid", {})
                  : h.Query("SELECT * FROM AlarmLinkConfig WHERE ObjectKind = ? AND ObjectID = ? ORDER BY rowid",
                            {kind, object});
    return ok && h.Ok();
}

bool TAlarmConfig_UpdateItems(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    if (!h.RequireRecords()) return false;
    int count = h.RecordCount();
    // Each record commits by itself: if record 3 fails, the plans from records 1 and 2 stay
    // replaced and later records are not tried.
    for (int row = 1; row <= count; ++row) {
        if (!UpdateOnePlan(h, row)) return false;
    }
    return h.Ok();
}

bool TAlarmConfig_RetrieveTemplate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    // This request takes no input, so a packet that carries a record is refused.
    if (h.RecordCount() != 0) return h.FailCount();
    return h.Query("SELECT * FROM AlarmTimeTemplate ORDER BY rowid", {}) && h.Ok();
}

bool TAlarmConfig_UpdateTemplate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    if (!h.RequireRecords()) return false;
    int count = h.RecordCount();
    for (int row = 1; row <= count; ++row) {
        std::string id = h.Field("TemplateID", row);
        if (id.empty()) return h.FailCount();
        // The values follow the marks of the UPDATE: name, seven task strings, comment, and the ID
        // last for the WHERE clause, ten in all.
        Zorvik::DBValues values{h.Field("TemplateName", row)};
        for (int i = 1; i <= 7; ++i) values.push_back(h.Field("TaskStr" + std::to_string(i), row));
        values.push_back(h.Field("Comment", row));
        values.push_back(id);
        if (!h.Execute("UPDATE AlarmTimeTemplate SET TemplateName = ?, TaskStr1 = ?, TaskStr2 = ?, TaskStr3 = ?, "
                       "TaskStr4 = ?, TaskStr5 = ?, TaskStr6 = ?, TaskStr7 = ?, Comment = ? WHERE TemplateID = ?",
                       values))
            return false;
    }
    return h.Ok();
}

}  // namespace Service
