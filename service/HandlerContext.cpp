/*
 * Carries one request from its packet to its answer: fields are read, bound into statements on the
 * pool, and the answer receives rows, code and status. EachRecord wraps the savepoints of
 * RecordWhole in one transaction. Paged joins ParsePage, PageStatement and PageValues, which must
 * change together because the statement reads the filter's values twice. Packet and pool are kept
 * as pointers and must outlive the object.
 */
#include "service/HandlerContext.h"

#include "service/OperateLog.h"
#include "service/PublicInfo.h"
#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/net/NetPacket.h"

#include <cstdlib>

namespace Service {

CHandlerContext::CHandlerContext(Zorvik::CNetPacket* packet, const CodeFamily& family, Zorvik::CDBLinkerPool* pool)
    : packet_(packet), family_(family), pool_(pool) {
    // Without a PublicInfo instance pool_ stays null; the checked statement helpers then answer
    // the execute code, while Pool() must not be called.
    if (pool_ == nullptr && PublicInfo::Instance() != nullptr) pool_ = &PublicInfo::Instance()->DBPool();
}

Zorvik::CPack& CHandlerContext::Request() { return packet_->GetRequest(); }

Zorvik::CPack& CHandlerContext::Answer() { return packet_->GetAnswer(); }

const std::string& CHandlerContext::PeerAddress() const { return packet_->GetClientIP(); }

int CHandlerContext::RecordCount() {
    Request().EndRecord();
    return Request().GetRecordCount();
}

// FailCount runs only when the comparison fails, and its false becomes the result, so the packet
// is answered exactly when false is returned.
bool CHandlerContext::RequireOneRecord() { return RecordCount() == 1 || FailCount(); }

bool CHandlerContext::RequireRecords() { return RecordCount() >= 1 || FailCount(); }

std::string CHandlerContext::Field(std::string_view name, int row) { return Request().GetFieldValue(name, row); }

bool CHandlerContext::RequireField(std::string_view name, std::string& value, int row) {
    value = Field(name, row);
    return !value.empty() || FailParameter();
}

bool CHandlerContext::QueryAllOrOne(const std::string& table, const std::string& keyColumn, const std::string& key) {
    if (IsAll(key)) return Query("SELECT * FROM " + table, {});
    // A "?" can stand for a value but not for a table or column name, so only key is bound.
    return Query("SELECT * FROM " + table + " WHERE " + keyColumn + " = ?", {key});
}

bool CHandlerContext::Query(const std::string& sql, const Zorvik::DBValues& values) {
    return (pool_ != nullptr && pool_->Query(sql, values, Answer())) || FailExecute();
}

bool CHandlerContext::Select(const std::string& sql, const Zorvik::DBValues& values, Zorvik::CDBRows& rows) {
    return (pool_ != nullptr && pool_->Select(sql, values, rows)) || FailExecute();
}

bool CHandlerContext::Execute(const std::string& sql, const Zorvik::DBValues& values) {
    return (pool_ != nullptr && pool_->Execute(sql, values)) || FailExecute();
}

void CHandlerContext::ExecuteUnchecked(const std::string& sql, const Zorvik::DBValues& values) {
    if (pool_ != nullptr) pool_->Execute(sql, values);
}

bool CHandlerContext::EachRecord(const std::function<bool(int row)>& record) {
    const int records = RecordCount();
    bool done = true;
    // The work commits also after a failing record: the records before it
    // stay stored, as they would without the transaction.
    bool committed = pool_ != nullptr && pool_->Transaction([&](Zorvik::CDBLinker&) {
        // With three records of which the second fails, the first is committed, the second undone
        // and the third not run; the second's own answer stands.
        for (int row = 1; row <= records && done; ++row) done = RecordWhole(record, row);
        return true;
    });
    return committed ? done : FailExecute();
}

bool CHandlerContext::RecordWhole(const std::function<bool(int row)>& record, int row) {
    bool answered = false;
    bool applied = pool_->Transaction([&](Zorvik::CDBLinker&) {
        answered = !record(row);
        return !answered;
    });
    // A record that failed has already set its answer, so FailExecute must not overwrite it with
    // the general code.
    if (applied) return true;
    // Not answered by record: the savepoint itself could not be made or kept.
    return answered ? false : FailExecute();
}

int CHandlerContext::ParsePage(const std::string& offset) {
    // At most nine characters keep the number at 999999999 or below, which fits an int. Text left
    // after the digits, as in "12a", gives 0.
    if (offset.empty() || offset.size() > 9) return 0;
    char* end = nullptr;
    long page = std::strtol(offset.c_str(), &end, 10);
    if (*end != '\0' || page < 1) return 0;
    return static_cast<int>(page);
}

std::string CHandlerContext::PageStatement(const std::string& select, const std::string& from,
                                           const std::string& dateColumn, const std::string& rowKey, int page,
                                           int pageSize) {
    // The first page x size rows in the order, then the last size of them.
    const long long first = static_cast<long long>(page) * pageSize;
    // Page 2 of size 200 takes the oldest 400 rows here, and the outer descending LIMIT 200 keeps
    // rows 201 to 400. With 250 rows in all it keeps 51 to 250. The sort by rowKey after the date
    // must stand in both orders, or rows of equal date could change pages.
    const std::string inFirst = rowKey + " IN (SELECT " + rowKey + from + " ORDER BY " + dateColumn + " ASC, " +
                                rowKey + " ASC LIMIT " + std::to_string(first) + ")";
    // The row test is joined to from's own filter by AND, which binds tighter than OR, so a filter
    // with an outer OR needs parentheses.
    return select + from + (from.find(" WHERE ") == std::string::npos ? " WHERE " : " AND ") + inFirst + " ORDER BY " +
           dateColumn + " DESC, " + rowKey + " DESC LIMIT " + std::to_string(pageSize);
}

Zorvik::DBValues CHandlerContext::PageValues(const Zorvik::DBValues& values) {
    Zorvik::DBValues twice = values;
    twice.insert(twice.end(), values.begin(), values.end());
    return twice;
}

bool CHandlerContext::Paged(const std::string& select, const std::string& from, const Zorvik::DBValues& values,
                            const std::string& dateColumn, const std::string& offset, int pageSize,
                            const std::string& rowKey) {
    int page = ParsePage(offset);
    if (page < 1) return FailParameter();
    std::string total = "0";
    // Only the first page pays for the count, which reads the filter's values once, unlike the
    // page statement.
    if (page == 1) {
        Zorvik::CDBRows rows;
        if (!Select("SELECT COUNT(*) AS LogRecordNum" + from, values, rows)) return false;
        total = rows.rows.empty() || rows.rows[0].empty() ? "0" : rows.rows[0][0];
    }
    Answer().Reset();
    if (!Query(PageStatement(select, from, dateColumn, rowKey, page, pageSize), PageValues(values))) return false;
    return Ok(total);
}

bool CHandlerContext::Ok(std::string_view message) {
    packet_->SetReplyOK("1", message);
    return true;
}

bool CHandlerContext::Fail(const Zorvik::AnswerCode& code) { return Fail(code.Code, code.Message); }

bool CHandlerContext::Fail(std::string_view code, std::string_view message) {
    packet_->SetReplyError(code, message);
    return false;
}

bool CHandlerContext::WriteOperateLog(const std::string& context) {
    if (pool_ == nullptr) return false;
    // The qualifier is needed because the member of the same name hides the free function.
    return Service::WriteOperateLog(*pool_, Field("UCode"), Field("UIP"), Field("UMac"), context, PeerAddress());
}

}  // namespace Service
