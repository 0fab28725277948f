/*
 * Builds and runs the SQL for owner rows and their item lists, with table and column names taken
 * from an ItemList, so one set of functions serves several kinds of list. Each function resets the
 * answer, checks the request's fields, runs its statements and answers with the code family it
 * chose. Names are joined into the SQL text because placeholders cannot stand for them, so they
 * must come from the program and not from a request; field values are bound to placeholders.
 */
#include "service/handlers/ItemListRequests.h"

#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/base/Pack.h"

namespace Service {

bool RetrieveOwners(Zorvik::CNetPacket* packet, const ItemList& list, const std::vector<OwnerCondition>& conditions) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    if (!h.RequireOneRecord()) return false;
    std::string where;
    Zorvik::DBValues values;
    for (const OwnerCondition& condition : conditions) {
        std::string value;
        if (!h.RequireField(condition.Column, value)) return false;
        // A dropped condition adds neither text nor value, which keeps placeholders and values in
        // step. With conditions A and B and "-1" for A, the text is " WHERE B = ?" with one value;
        // if all are dropped, the whole table is returned.
        if (condition.AllowAll && CHandlerContext::IsAll(value)) continue;
        where += (where.empty() ? " WHERE " : " AND ") + condition.Column + " = ?";
        values.push_back(value);
    }
    return h.Query("SELECT * FROM " + list.Table + where, values) && h.Ok();
}

bool RetrieveItems(Zorvik::CNetPacket* packet, const ItemList& list) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    std::string id;
    if (!h.RequireOneRecord() || !h.RequireField(list.Key, id)) return false;
    return h.Query("SELECT * FROM " + list.ItemsTable + " WHERE " + list.Key + " = ?", {id}) && h.Ok();
}

bool RemoveWithItems(Zorvik::CNetPacket* packet, const ItemList& list, const std::string& logLead) {
    CHandlerContext h(packet, ListRemoveCodes);
    h.Answer().Reset();
    std::string id;
    if (!h.RequireOneRecord() || !h.RequireField(list.Key, id)) return false;
    // The second delete runs only if the first succeeded, and the operate log is written only
    // after the transaction has succeeded.
    bool removed = h.Pool().Transaction([&](Zorvik::CDBLinker& db) {
        return db.Execute("DELETE FROM " + list.Table + " WHERE " + list.Key + " = ?", {id}) &&
               db.Execute("DELETE FROM " + list.ItemsTable + " WHERE " + list.Key + " = ?", {id});
    });
    if (!removed) return h.FailExecute();
    h.WriteOperateLog(logLead + id);
    return h.Ok();
}

bool ReplaceItems(Zorvik::CNetPacket* packet, const ItemList& list) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    if (!h.RequireRecords()) return false;
    std::string columns, marks;
    // Columns and marks grow together: three columns A, B, C give "A, B, C" and "?, ?, ?". The
    // values of each record are later pushed in the same order.
    for (const std::string& column : list.ItemColumns) {
        columns += (columns.empty() ? "" : ", ") + column;
        marks += marks.empty() ? "?" : ", ?";
    }
    const std::string insert = "INSERT INTO " + list.ItemsTable + " (" + columns + ") VALUES (" + marks + ")";
    const std::string clear = "DELETE FROM " + list.ItemsTable + " WHERE " + list.Key + " = ?";

    bool done = h.EachRecord([&](int row) {
        Zorvik::DBValues item;
        for (const std::string& column : list.ItemColumns) item.push_back(h.Field(column, row));
        // Checked before the transaction opens, so an empty required value in record 1 leaves the
        // old items in place. In a later record it leaves the earlier ones stored.
        for (const std::string& column : list.Required) {
            std::string value;
            if (!h.RequireField(column, value, row)) return false;
        }
        // Has two uses: it makes record 1 delete the old items, and, still true after a failure,
        // it shows that the delete and not the insert failed.
        bool clearing = row == 1;
        bool stored = h.Pool().Transaction([&](Zorvik::CDBLinker& db) {
            // item[0] is the owner's key only because ItemColumns lists the key first.
            if (clearing && !db.Execute(clear, {item[0]})) return false;
            clearing = false;
            return db.Execute(insert, item);
        });
        return stored || h.Fail(SixDigitCodes.Execute.Code, clearing ? list.DeleteFailure : list.InsertFailure);
    });
    return done && h.Ok();
}

}  // namespace Service
