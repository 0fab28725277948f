/*
 * Runs each statement in the same frame: mark the linker busy, call the virtual DoQuery or
 * DoExecute, turn an exception into a logged failure, and mark the linker free. Select and Query
 * differ in the sink they pass, which copies rows into memory or into a pack. The base versions of
 * the virtual methods only report failure, so a derived class has to supply the database work.
 */
#include "zorvik/db/DBLinker.h"

#include "zorvik/db/DBLinkerPool.h"
#include "zorvik/db/DBLog.h"
#include "zorvik/base/Pack.h"

#include <exception>

namespace Zorvik {
namespace {

// A statement that threw (out of memory while copying rows, most likely)
// fails; the log says which call and why.
void LogThrow(const char* call, const char* why) {
    DBLog("CDBLinker", std::string(call) + ": threw: " + why + "; the statement failed");
}

}  // namespace

// A row past the end, an unknown column and a row with too few values all give the empty text, so
// a caller cannot tell them from a stored empty value. The first column of that name wins.
std::string CDBRows::Value(size_t row, const std::string& column) const {
    if (row >= rows.size()) return "";
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == column) return i < rows[row].size() ? rows[row][i] : "";
    return "";
}

CDBLinker::CDBLinker() = default;

CDBLinker::~CDBLinker() = default;

bool CDBLinker::Open() { return false; }

bool CDBLinker::IsOpen() const { return false; }

void CDBLinker::Close() {}

void CDBLinker::SetConnection(const std::string& server, const std::string& dataSource, const std::string& user,
                              const std::string& password) {
    server_ = server;
    dataSource_ = dataSource;
    user_ = user;
    password_ = password;
}

void CDBLinker::MarkFree() {
    // A held linker stays busy between the statements of a transaction, so that no other request
    // gets it halfway.
    if (held_) return;
    if (owner_)
        owner_->Release(this);
    else
        free_.store(true);
}

bool CDBLinker::Select(const std::string& sql, const DBValues& values, CDBRows& rows) {
    MarkBusy();
    rows.columns.clear();
    rows.rows.clear();
    bool ok = false;
    try {
        ok = DoQuery(sql, values,
                     [&rows](int, const std::vector<std::string>& columns, const std::vector<std::string_view>& row) {
                         // Names arrive with the first row, so a result without rows leaves
                         // columns empty too.
                         if (rows.columns.empty()) rows.columns = columns;
                         // The views are valid only during this call, so each one is copied into a
                         // string of its own.
                         rows.rows.emplace_back(row.begin(), row.end());
                     });
    } catch (const std::exception& e) {
        LogThrow("Select", e.what());
    } catch (...) {
        // Nothing may escape from here: MarkFree below would be skipped and the linker would stay
        // busy.
        LogThrow("Select", "unknown exception");
    }
    MarkFree();
    return ok;
}

bool CDBLinker::Query(const std::string& sql, const DBValues& values, CPack& pack) {
    MarkBusy();
    pack.Reset();
    // The sink stores names only while this list is empty, so names left from an earlier query
    // would label the new values.
    columnNames_.clear();
    bool ok = false;
    try {
        // Rows already copied stay in the pack when a later row fails.
        ok = DoQuery(sql, values,
                     [this, &pack](int row, const std::vector<std::string>& columns,
                                   const std::vector<std::string_view>& rowValues) {
                         if (columnNames_.empty()) columnNames_ = columns;
                         for (size_t i = 0; i < columns.size() && i < rowValues.size(); ++i)
                             pack.AddFieldValue(columnNames_[i], row, rowValues[i]);
                     });
        // Reached after a failed DoQuery as well, so the last of the rows already copied is closed
        // too.
        pack.EndRecord();
    } catch (const std::exception& e) {
        // Needed here, unlike in Select: EndRecord can throw after ok has already become true.
        ok = false;
        LogThrow("Query", e.what());
    } catch (...) {
        ok = false;
        LogThrow("Query", "unknown exception");
    }
    // From here on another thread may take the linker, so only the local ok is read afterwards.
    MarkFree();
    return ok;
}

bool CDBLinker::Execute(const std::string& sql, const DBValues& values) {
    MarkBusy();
    bool ok = false;
    try {
        ok = DoExecute(sql, values);
    } catch (const std::exception& e) {
        LogThrow("Execute", e.what());
    } catch (...) {
        LogThrow("Execute", "unknown exception");
    }
    MarkFree();
    return ok;
}

bool CDBLinker::DoQuery(const std::string&, const DBValues&, const RowSink&) { return false; }

bool CDBLinker::DoExecute(const std::string&, const DBValues&) { return false; }

}  // namespace Zorvik
