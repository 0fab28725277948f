/*
 * Reads and replaces the rows of the table Competence, which hold a rights string for each code,
 * object kind and object. An update handles its records one at a time, and each replaces its row
 * by a delete and an insert in one pool transaction. Both requests answer with the six-digit
 * codes.
 */
#include "service/HandlerContext.h"
#include "service/HandlerTable.h"
#include "service/handlers/Areas.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/base/Pack.h"

namespace Service {
namespace {

bool TCompetenceRetrieve(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    std::string code;
    if (!h.RequireOneRecord() || !h.RequireField("Code", code)) return false;
    // The value for all drops the filter; otherwise only rows with this Code are returned.
    bool ok = CHandlerContext::IsAll(code) ? h.Query("SELECT * FROM Competence", {})
                                           : h.Query("SELECT * FROM Competence WHERE Code = ?", {code});
    return ok && h.Ok();
}

bool TCompetenceUpdate(Zorvik::CNetPacket* packet) {
    CHandlerContext h(packet, SixDigitCodes);
    h.Answer().Reset();
    if (!h.RequireRecords()) return false;
    // The work is done once per record with its number i, and each record has its own transaction,
    // so a failing record does not undo those before it.
    bool done = h.EachRecord([&h](int i) {
        std::string code = h.Field("Code", i);
        std::string kind = h.Field("ObjectKind", i);
        std::string object = h.Field("ObjectID", i);
        std::string rights = h.Field("CompetenceString", i);
        // Delete and insert as one: an object left without a row would read
        // as granting every right. The answer still tells which step failed.
        const char* failedStep = "1";
        bool replaced = h.Pool().Transaction([&](Zorvik::CDBLinker& linker) {
            if (!linker.Execute("DELETE FROM Competence WHERE Code = ? AND ObjectKind = ? AND ObjectID = ?",
                                {code, kind, object}))
                return false;
            // Set between the two statements: a false from the delete leaves "1", and a false from
            // the insert is reported as "2".
            failedStep = "2";
            return linker.Execute(
                "INSERT INTO Competence (Code, ObjectKind, ObjectID, CompetenceString) VALUES (?, ?, ?, ?)",
                {code, kind, object, rights});
        });
        return replaced || h.Fail(SixDigitCodes.Execute.Code, failedStep);
    });
    return done && h.Ok();
}

}  // namespace

void RegisterCompetenceArea(CHandlerTable& table) {
    table.Set("TCompetence.Retrieve", TCompetenceRetrieve);
    table.Set("TCompetence.Update", TCompetenceUpdate);
}

}  // namespace Service
