/*
 * Wraps one unit of database work so that its statements and its log notes succeed or vanish
 * together. Run lends the linker to the object while the work runs; the statement methods use it
 * through db_, and Refuse and Log merely leave notes that Run acts on once the transaction has
 * ended.
 */
#include "service/handlers/RecordTransaction.h"

#include "service/HandlerContext.h"
#include "service/OperateLog.h"
#include "zorvik/db/DBLinkerPool.h"

namespace Service {

CRecordTransaction::CRecordTransaction(CHandlerContext& h, int row) : h_(h), row_(row) {}

bool CRecordTransaction::Run(const Work& work) {
    logs_.clear();
    refused_ = false;
    bool ok = h_.Pool().Transaction([&](Zorvik::CDBLinker& linker) {
        db_ = &linker;
        bool done = work(*this);
        // With db_ null again, a statement method called outside work returns false instead of
        // using a stale linker.
        db_ = nullptr;
        return done;
    });
    if (!ok) {
        logs_.clear();
        // Without a call to Refuse, as when the commit itself fails, the failure code is answered.
        return refused_ ? h_.Fail(refusal_) : h_.FailExecute();
    }
    std::string code = h_.Field("UCode", row_);
    std::string ip = h_.Field("UIP", row_);
    std::string mac = h_.Field("UMac", row_);
    for (const std::string& context : logs_) WriteOperateLog(h_.Pool(), code, ip, mac, context, h_.PeerAddress());
    logs_.clear();
    return true;
}

bool CRecordTransaction::Execute(const std::string& sql, const Zorvik::DBValues& values) {
    return db_ != nullptr && db_->Execute(sql, values);
}

bool CRecordTransaction::Select(const std::string& sql, const Zorvik::DBValues& values, Zorvik::CDBRows& rows) {
    return db_ != nullptr && db_->Select(sql, values, rows);
}

bool CRecordTransaction::Query(const std::string& sql, const Zorvik::DBValues& values, Zorvik::CPack& pack) {
    return db_ != nullptr && db_->Query(sql, values, pack);
}

bool CRecordTransaction::Scalar(const std::string& sql, const Zorvik::DBValues& values, std::string& value) {
    Zorvik::CDBRows rows;
    if (!Select(sql, values, rows)) return false;
    // No row gives "", so a caller cannot tell it from an empty value.
    value = rows.rows.empty() || rows.rows[0].empty() ? std::string() : rows.rows[0][0];
    return true;
}

bool CRecordTransaction::Refuse(const Zorvik::AnswerCode& code) {
    refused_ = true;
    refusal_ = code;
    return false;
}

void CRecordTransaction::Log(std::string context) { logs_.push_back(std::move(context)); }

}  // namespace Service
