#pragma once
// One request record applied whole or not at all: its statements run in one
// write transaction on one linker. Operation-log rows noted while the record
// is applied are written once it is committed, signed with the UCode, UIP and
// UMac of that record; a record that is rolled back leaves no row. Inside a
// request's EachRecord the record is a savepoint of the request's transaction
// and its log rows are committed with the request.
//
//   CRecordTransaction t(h, row);
//   bool ok = t.Run([&](CRecordTransaction& db) {
//       if (!db.Execute("DELETE FROM Channel WHERE ChannelID = ?", {id}))
//           return false;                    // rolled back, answered "31"
//       db.Log("删除通道,通道ID = " + id);
//       return true;                         // committed, log row written
//   });
//
// Actor thread; one object per record.

#include "zorvik/db/DBLinker.h"
#include "zorvik/base/ErrorCodes.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvik {
class CPack;
}

namespace Service {

class CHandlerContext;

class CRecordTransaction {
public:
    using Work = std::function<bool(CRecordTransaction&)>;

    // row: the request record whose operator fields sign the log rows.
    explicit CRecordTransaction(CHandlerContext& h, int row = 1);

    // Runs work inside one write transaction. True when work returned true
    // and the transaction committed; the noted log rows are then written.
    // Otherwise everything is rolled back and the packet is answered with the
    // refusal work gave (Refuse) or the family's statement-failure code.
    bool Run(const Work& work);

    // Inside work only: statements on the transaction's linker.
    bool Execute(const std::string& sql, const Zorvik::DBValues& values);
    bool Select(const std::string& sql, const Zorvik::DBValues& values, Zorvik::CDBRows& rows);
    bool Query(const std::string& sql, const Zorvik::DBValues& values, Zorvik::CPack& pack);
    // The first value of the first row ("" when there is none); false when
    // the query failed.
    bool Scalar(const std::string& sql, const Zorvik::DBValues& values, std::string& value);

    // Inside work: ends it with this answer instead of the failure code.
    bool Refuse(const Zorvik::AnswerCode& code);
    // Inside work: one operation-log row, written after the commit.
    void Log(std::string context);

private:
    CHandlerContext& h_;
    int row_;
    Zorvik::CDBLinker* db_ = nullptr;
    std::vector<std::string> logs_;
    bool refused_ = false;
    Zorvik::AnswerCode refusal_{};
};

}  // namespace Service
