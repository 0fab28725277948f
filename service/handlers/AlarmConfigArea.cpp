/*
 * Serves the requests that read and change alarm plans, time templates and link objects. For plans
 * and links the column names come from the schema through RequestColumns, and both the SQL text
 * and the bound values are built from that one list, so they stay in step. A plan is replaced by a
 * removal and an insert in one pool transaction, while link records go through CRecordTransaction
 * and take their ID from the plan they belong to. Templates are only updated in place.
 */
#include "service/DbSchema.h"
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "service/handlers/RecordTransaction.h"
#include "zorvik/db/DBLinker.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/Guid.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/StringUtils.h"

#include <string>
#include <vector>

namespace Service {
namespace {

// The columns a request gives for a row of table, in table order after the
// row's ID (its first column).
std::vector<std::string> RequestColumns(const std::string& table) {
    std::vector<std::string> out;
    for (const DbTable& t : SchemaTables()) {
        if (t.name != table) continue;
        // Starts at 1 because the callers supply the ID themselves: a new GUID for a plan, the
        // plan's ID for a link. A column not marked fromRequest is not named in the INSERT at all.
        // A table that the schema does not hold gives an empty list.
        for (size_t i = 1; i < t.columns.size(); ++i)
            if (t.columns[i].fromRequest) out.push_back(t.columns[i].name);
    }
    return out;
}

const std::vector<std::string>& PlanFields() {
    // Built on the first call and kept for the life of the process; the language makes this first
    // initialisation safe between threads.
    static const std::vector<std::string> fields = RequestColumns("AlarmLinkConfig");
    return fields;
}

// For two fields A and B the result is "INSERT INTO AlarmLinkConfig (ID, A, B) VALUES (?, ?, ?)".
// The values must be bound in the same order: the ID first, then PlanFields().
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
    const std::string kind = h.Field("ObjectKind", row);
    const std::string object = h.Field("ObjectID", row);
    const std::string alarmKind = h.Field("AlarmKind", row);
    // These three fields choose the rows to be deleted, so an empty one is refused before the
    // transaction starts.
    if (kind.empty() || object.empty() || alarmKind.empty()) return h.FailParameter();
    // The ID goes to the front because InsertPlanSql names it first. Failing to make one is
    // answered with "2", like a failed insert.
    values.insert(values.begin(), Zorvik::NewGuidString());
    if (values.front().empty()) return h.Fail("000003", "2");

    // The callback changes this through its reference: it stays "1" until the removal has
    // succeeded. A failure after both statements is therefore answered with "2" as well.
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

bool TAlarmConfig_RetrieveItems(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    std::string kind;
    std::string object;
    if (!h.RequireOneRecord() || !h.RequireField("ObjectKind", kind) || !h.RequireField("ObjectID", object))
        return false;
    // ObjectKind alone decides whether every plan is returned, but ObjectID must still be given.
    // The order by rowid keeps the rows from coming in whatever order the database picks.
    bool ok = CHandlerContext::IsAll(kind)
                  ? h.Query("SELECT * FROM AlarmLinkConfig ORDER BY rowid", {})
                  : h.Query("SELECT * FROM AlarmLinkConfig WHERE ObjectKind = ? AND ObjectID = ? ORDER BY rowid",
                            {kind, object});
    return ok && h.Ok();
}

bool TAlarmConfig_UpdateItems(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    if (!h.RequireRecords()) return false;
    return h.EachRecord([&h](int row) { return UpdateOnePlan(h, row); }) && h.Ok();
}

bool TAlarmConfig_RetrieveTemplate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    // The request takes no parameters, so one that carries records is refused.
    if (h.RecordCount() != 0) return h.FailCount();
    return h.Query("SELECT * FROM AlarmTimeTemplate ORDER BY rowid", {}) && h.Ok();
}

bool TAlarmConfig_UpdateTemplate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    if (!h.RequireRecords()) return false;
    bool updated = h.EachRecord([&h](int row) {
        std::string id = h.Field("TemplateID", row);
        if (id.empty()) return h.FailCount();
        Zorvik::DBValues values{h.Field("TemplateName", row)};
        // Parameters are bound by position: the name, TaskStr1 to TaskStr7, the comment and last
        // the TemplateID for the WHERE clause, ten values for ten marks. An ID the table does not
        // hold changes no row, and no template is created for it.
        for (int i = 1; i <= 7; ++i) values.push_back(h.Field("TaskStr" + std::to_string(i), row));
        values.push_back(h.Field("Comment", row));
        values.push_back(id);
        return h.Execute(
            "UPDATE AlarmTimeTemplate SET TemplateName = ?, TaskStr1 = ?, TaskStr2 = ?, TaskStr3 = ?, "
            "TaskStr4 = ?, TaskStr5 = ?, TaskStr6 = ?, TaskStr7 = ?, Comment = ? WHERE TemplateID = ?",
            values);
    });
    return updated && h.Ok();
}

// The link columns after the plan's ID.
const std::vector<std::string>& LinkFields() {
    static const std::vector<std::string> fields = RequestColumns("AlarmConfig_Link");
    return fields;
}

// Matches the output channel and channel ID besides the plan's three key fields, so the plan's
// other links stay.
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
    Zorvik::DBValues plan{h.Field("ObjectKind", r), h.Field("ObjectID", r), h.Field("AlarmKind", r)};
    // Of three stored records the first removes the old links and inserts its own, and the other
    // two only insert. Clearing on every record would leave just the last link. The removal uses
    // the key of record 1, so links of a plan named only in later records are not cleared.
    if (r == 1 &&
        !db.Execute("DELETE FROM AlarmConfig_Link WHERE ObjectKind = ? AND ObjectID = ? AND AlarmKind = ?", plan))
        return false;
    if (!db.Query("SELECT ID FROM AlarmLinkConfig WHERE ObjectKind = ? AND ObjectID = ? AND AlarmKind = ?", plan,
                  h.Answer()))
        return false;
    std::string columns = "ID";
    std::string marks = "?";
    // Must follow the query above, which puts the plan's row into the answer. The link takes the
    // plan's ID rather than a new one, so all links of a plan stored together share it.
    Zorvik::DBValues values{h.Answer().GetFieldValue("ID", 1)};
    for (const std::string& name : LinkFields()) {
        columns += ", " + name;
        marks += ", ?";
        // Name, mark and value are added in the same pass, which keeps the nth value under the nth
        // column.
        values.push_back(h.Field(name, r));
    }
    return db.Execute("INSERT INTO AlarmConfig_Link (" + columns + ") VALUES (" + marks + ")", values);
}

bool TAlarmConfigRetrieveLinkObject(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireOneRecord()) return false;
    std::string kind, object, alarmKind;
    if (!h.RequireField("ObjectKind", kind) || !h.RequireField("ObjectID", object) ||
        !h.RequireField("AlarmKind", alarmKind))
        return false;
    // The whole table is returned only when all three fields ask for everything. In a mixed
    // request the fields are compared literally with the columns, unlike in
    // TAlarmConfig_RetrieveItems, where the kind alone is enough.
    bool all = CHandlerContext::IsAll(kind) && CHandlerContext::IsAll(object) && CHandlerContext::IsAll(alarmKind);
    bool ok = all ? h.Query("SELECT * FROM AlarmConfig_Link", {})
                  : h.Query("SELECT * FROM AlarmConfig_Link WHERE ObjectKind = ? AND ObjectID = ? AND AlarmKind = ?",
                            {kind, object, alarmKind});
    return ok && h.Ok();
}

bool TAlarmConfigUpdateLinkObject(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, CommonCodes);
    if (!h.RequireRecords()) return false;
    bool done = h.EachRecord([&h](int r) {
        // Chosen for each record, so one request can both remove and store. If record 1 is a
        // removal, StoreLink never sees r == 1: nothing is cleared and the later records add to
        // the links already there.
        bool remove = Zorvik::StrToInt(h.Field("PackKind", r)) == 1;
        CRecordTransaction t(h, r);
        return t.Run([&](CRecordTransaction& db) { return remove ? DeleteOneLink(db, h, r) : StoreLink(db, h, r); });
    });
    return done && h.Ok();
}

}  // namespace

// Requests TAlarmConfig.*: the alarm plans, their time templates and their
// link objects.
void RegisterAlarmConfigArea(CHandlerTable& table) {
    table.Set("TAlarmConfig.RetrieveItems", TAlarmConfig_RetrieveItems);
    table.Set("TAlarmConfig.UpdateItems", TAlarmConfig_UpdateItems);
    table.Set("TAlarmConfig.RetrieveTemplate", TAlarmConfig_RetrieveTemplate);
    table.Set("TAlarmConfig.UpdateTemplate", TAlarmConfig_UpdateTemplate);
    table.Set("TAlarmConfig.RetrieveLinkObject", TAlarmConfigRetrieveLinkObject);
    table.Set("TAlarmConfig.UpdateLinkObject", TAlarmConfigUpdateLinkObject);
}

}  // namespace Service
