#include "zorvik/db/DBLinkerSqlite.h"

#include <sqlite3.h>

#include <cctype>
#include <string_view>
#include <vector>

#include "zorvik/db/DBLog.h"

namespace Zorvik {
namespace {

const char* const kLogName = "CDBLinker";

bool OnlyBlanks(const char* text) {
    for (; text && *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';') return false;
    return true;
}

// Prepares one statement; nullptr (logged) on failure.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, &tail) != SQLITE_OK) {
        DBLog(kLogName, std::string("sqlite3_prepare_v2: ") + sqlite3_errmsg(db) + "; SQL=" + sql);
        return nullptr;
    }
    if (!stmt) {
        DBLog(kLogName, "sqlite3_prepare_v2: empty statement");
        return nullptr;
    }
    // One statement a call: a second one after the first is refused rather
    // than silently left unrun.
    if (!OnlyBlanks(tail)) {
        DBLog(kLogName, "sqlite3_prepare_v2: more than one statement; SQL=" + sql);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return stmt;
}

// Binds the values to the statement's placeholders; false (logged) on failure.
bool Bind(sqlite3* db, sqlite3_stmt* stmt, const std::string& sql, const DBValues& values) {
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(values.size())) {
        DBLog(kLogName, "sqlite3_bind_parameter_count: " + std::to_string(sqlite3_bind_parameter_count(stmt)) +
                            " placeholders, " + std::to_string(values.size()) + " values; SQL=" + sql);
        return false;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        if (sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()),
                              SQLITE_STATIC) != SQLITE_OK) {
            DBLog(kLogName, std::string("sqlite3_bind_text: ") + sqlite3_errmsg(db));
            return false;
        }
    }
    return true;
}

// Steps a bound statement to its end; every row goes to sink (may be empty).
// `columns` and `row` are scratch lists, written in place.
bool Step(sqlite3* db, sqlite3_stmt* stmt, const std::string& sql, const CDBLinker::RowSink& sink,
          std::vector<std::string>& columns, std::vector<std::string_view>& row) {
    // Read after the first step: a statement prepared again for a table
    // changed since has its new columns only then.
    int rc = sqlite3_step(stmt);
    const int count = sqlite3_column_count(stmt);
    columns.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        columns[static_cast<size_t>(i)].assign(name ? name : "");
    }
    for (int rowNumber = 1; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) {
        if (!sink) continue;
        row.clear();
        for (int i = 0; i < count; ++i) {
            // Valid until the next step: the sink copies what it keeps.
            const unsigned char* text = sqlite3_column_text(stmt, i);
            row.emplace_back(text ? std::string_view(reinterpret_cast<const char*>(text),
                                                     static_cast<size_t>(sqlite3_column_bytes(stmt, i)))
                                  : std::string_view());
        }
        sink(rowNumber++, columns, row);
    }
    const bool ok = rc == SQLITE_DONE;
    if (!ok) DBLog(kLogName, std::string("sqlite3_step: ") + sqlite3_errmsg(db) + "; SQL=" + sql);
    return ok;
}

// One statement prepared for this call only.
bool Run(sqlite3* db, const std::string& sql, const DBValues& values, const CDBLinker::RowSink& sink) {
    if (!db) return false;
    sqlite3_stmt* stmt = Prepare(db, sql);
    if (!stmt) return false;
    std::vector<std::string> columns;
    std::vector<std::string_view> row;
    const bool ok = Bind(db, stmt, sql, values) && Step(db, stmt, sql, sink, columns, row);
    sqlite3_finalize(stmt);
    return ok;
}

}  // namespace

CDBLinkerSqlite::CDBLinkerSqlite() { kind_ = KindSqlite; }

CDBLinkerSqlite::~CDBLinkerSqlite() { Close(); }

sqlite3* CDBLinkerSqlite::OpenConnection(const std::string& path) {
    sqlite3* db = nullptr;
    // Never creates the file: a missing database is the set-up's business.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc != SQLITE_OK) {
        DBLog(kLogName, "sqlite3_open_v2(" + path + "): " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, BusyTimeoutMs);
    // A file that is not a database fails here, not at the first request.
    if (!Run(db, "PRAGMA journal_mode=WAL", {}, {})) {
        DBLog(kLogName, "PRAGMA journal_mode=WAL(" + path + ") failed");
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool CDBLinkerSqlite::Open() {
    Close();
    db_ = OpenConnection(GetDataSource());
    return db_ != nullptr;
}

void CDBLinkerSqlite::Close() {
    ForgetStatements();
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void CDBLinkerSqlite::ForgetStatements() {
    for (auto& [sql, kept] : kept_) sqlite3_finalize(kept.stmt);
    kept_.clear();
}

// A statement runs from the kept ones, prepared on its first use; it is
// reset and its bindings cleared after every run, so no kept statement
// holds a transaction open or points at the caller's values.
bool CDBLinkerSqlite::RunKept(const std::string& sql, const DBValues& values, const RowSink& sink) {
    if (!db_) return false;
    auto found = kept_.find(sql);
    if (found == kept_.end()) {
        // Statements built from varying text could grow the set without end;
        // none may go while it runs (a sink asking again).
        if (kept_.size() >= kMaxKept && running_ > 0) return Run(db_, sql, values, sink);
        sqlite3_stmt* stmt = Prepare(db_, sql);
        if (!stmt) return false;
        if (kept_.size() >= kMaxKept) ForgetStatements();
        found = kept_.try_emplace(sql).first;
        found->second.stmt = stmt;
    } else if (found->second.busy) {
        return Run(db_, sql, values, sink);
    }
    Kept& kept = found->second;
    struct Done {
        Kept& kept;
        int& running;
        ~Done() {
            sqlite3_reset(kept.stmt);
            sqlite3_clear_bindings(kept.stmt);
            kept.busy = false;
            --running;
        }
    } done{kept, running_};
    kept.busy = true;
    ++running_;
    return Bind(db_, kept.stmt, sql, values) && Step(db_, kept.stmt, sql, sink, kept.columns, kept.row);
}

bool CDBLinkerSqlite::DoQuery(const std::string& sql, const DBValues& values, const RowSink& sink) {
    return RunKept(sql, values, sink);
}

bool CDBLinkerSqlite::DoExecute(const std::string& sql, const DBValues& values) { return RunKept(sql, values, {}); }

}  // namespace Zorvik
