#pragma once
// The shape every request handler shares: check the record count, read the
// fields, run statements on free linkers with bound values, fill the answer
// and set its code, message and status, and for changes of the configuration
// write an operation-log row. A handler makes one CHandlerContext over its
// packet and the answer-code family it belongs to:
//
//   bool TBranchRemove(Zorvik::CNetPacket* packet)
//   {
//       CHandlerContext h(packet, CommonCodes);
//       std::string id;
//       if (!h.RequireOneRecord() || !h.RequireField("BranchID", id))
//           return false;                      // answered "23" / "21"
//       if (!h.Execute("DELETE FROM Branch WHERE BranchID = ?", {id}))
//           return false;                      // answered "31"
//       h.WriteOperateLog("删除分支,分支ID = " + id);
//       return h.Ok();                         // "1" "OK"
//   }
//
// Every failure helper answers the packet (status ReplyError) and returns false, so a
// handler returns at its first failure; nothing after it runs. Actor thread.

#include "zorvik/db/DBLinker.h"
#include "zorvik/base/ErrorCodes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvik {
class CDBLinkerPool;
class CNetPacket;
class CPack;
}  // namespace Zorvik

namespace Service {

// The codes a handler family answers with for its three common failures.
struct CodeFamily {
    Zorvik::AnswerCode Count;      // wrong record count
    Zorvik::AnswerCode Parameter;  // a required value empty or not valid
    Zorvik::AnswerCode Execute;    // no free linker, or a statement failed
};

inline constexpr CodeFamily CommonCodes{Zorvik::ErrParameterCount, Zorvik::ErrParameter, Zorvik::ErrExecute};
inline constexpr CodeFamily SixDigitCodes{{"", "000001"}, {"", "000002"}, {"", "000003"}};

class CHandlerContext {
public:
    // pool null: the service's pool (PublicInfo).
    CHandlerContext(Zorvik::CNetPacket* packet, const CodeFamily& family, Zorvik::CDBLinkerPool* pool = nullptr);

    Zorvik::CNetPacket& Packet() { return *packet_; }
    Zorvik::CPack& Request();
    Zorvik::CPack& Answer();
    // The connection's peer address (not what the request says of itself).
    const std::string& PeerAddress() const;

    // Records of the request, any pending record closed first.
    int RecordCount();
    // Count checks; a wrong count answers the family's count code.
    bool RequireOneRecord();
    bool RequireRecords();

    // Field of record row (from 1); "" when absent.
    std::string Field(std::string_view name, int row = 1);
    // As Field; an empty value answers the family's parameter code.
    bool RequireField(std::string_view name, std::string& value, int row = 1);
    // The exact text "-1" in a key field selects every row.
    static bool IsAll(const std::string& value) { return value == "-1"; }

    // A statement on a free linker, checked: failure answers the family's
    // execute code. Query puts the rows into the answer (column names as
    // field names); Select keeps them in rows.
    bool Query(const std::string& sql, const Zorvik::DBValues& values);
    // Every row of table when key is "-1", else the rows whose keyColumn
    // equals key. table and keyColumn are the handler's own names.
    bool QueryAllOrOne(const std::string& table, const std::string& keyColumn, const std::string& key);
    bool Select(const std::string& sql, const Zorvik::DBValues& values, Zorvik::CDBRows& rows);
    bool Execute(const std::string& sql, const Zorvik::DBValues& values);
    // The dependent deletions of removals: result not looked at.
    void ExecuteUnchecked(const std::string& sql, const Zorvik::DBValues& values);

    // Paged retrieve of the logs (200 rows) and the recorded files (1000).
    // select: "SELECT <columns>"; from: " FROM <tables> WHERE <filter>"
    // with "?" for values, which the count and the page both read;
    // dateColumn: the ascending order of the pages; rowKey: the paged
    // table's rowid as from names it. offset is the request's OffSet text:
    // not a number above 0 answers the parameter code. Success: the page's
    // rows newest first, ErrMsg the total count on page 1 and "0" on later
    // pages, status ReplyOK.
    bool Paged(const std::string& select, const std::string& from, const Zorvik::DBValues& values,
               const std::string& dateColumn, const std::string& offset, int pageSize,
               const std::string& rowKey = "rowid");
    // Page number from an OffSet text; 0 when it is not a number above 0.
    static int ParsePage(const std::string& offset);
    // The statement of page `page`: rows (page-1)*size+1 .. page*size of the
    // ascending order, newest first; past the end, the last size rows (which
    // repeat rows of the page before: peers rely on that). Rows of one date
    // keep the order they were stored in (rowKey), so that every row has one
    // place in the order whichever page is asked for. It reads from's values
    // twice: PageValues.
    static std::string PageStatement(const std::string& select, const std::string& from, const std::string& dateColumn,
                                     const std::string& rowKey, int page, int pageSize);
    static Zorvik::DBValues PageValues(const Zorvik::DBValues& values);

    // Answers: set ErrNo, ErrMsg and the status; Ok returns true, the
    // others false.
    bool Ok(std::string_view message = "OK");
    bool Fail(const Zorvik::AnswerCode& code);
    bool Fail(std::string_view code, std::string_view message);
    bool FailCount() { return Fail(family_.Count); }
    bool FailParameter() { return Fail(family_.Parameter); }
    bool FailExecute() { return Fail(family_.Execute); }

    // Runs record(row) for the rows 1 to RecordCount in order, all inside one
    // transaction, so that a request cut short by a crash stores none of its
    // records. Each record runs in a savepoint of its own: the first record
    // that fails (record answers it and returns false) is undone whole and
    // ends the loop, and the records before it are committed. Statements of
    // this context and of its pool made by this thread meanwhile run in the
    // transaction. True when every record succeeded and the commit did; a
    // commit that fails answers the execute code and stores nothing.
    bool EachRecord(const std::function<bool(int row)>& record);

    // One operation-log row for a change that succeeded, with UCode, UIP and
    // UMac of record 1 and the connection's peer address. The answer does not
    // depend on it.
    bool WriteOperateLog(const std::string& context);

    Zorvik::CDBLinkerPool& Pool() { return *pool_; }

private:
    bool RecordWhole(const std::function<bool(int row)>& record, int row);

    Zorvik::CNetPacket* packet_;
    CodeFamily family_;
    Zorvik::CDBLinkerPool* pool_;
};

}  // namespace Service
