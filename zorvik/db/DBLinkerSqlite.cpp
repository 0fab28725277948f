#include "zorvik/db/DBLinkerSqlite.h"

#include <sqlite3.h>

#include <cctype>

#include "zorvik/db/DBLog.h"

namespace Zorvik {
namespace {

const char* const kLogName = "CDBLinker";

bool OnlyBlanks(const char* text) {
    for (; text && *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';') return false;
    return true;
}

// Prepares one statement and binds its values; nullptr (logged) on failure.
sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql, const DBValues& values) {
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
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(values.size())) {
        DBLog(kLogName, "sqlite3_bind_parameter_count: " + std::to_string(sqlite3_bind_parameter_count(stmt)) +
                            " placeholders, " + std::to_string(values.size()) + " values; SQL=" + sql);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        if (sqlite3_bind_text(stmt, static_cast<int>(i + 1), values[i].data(), static_cast<int>(values[i].size()),
                              SQLITE_STATIC) != SQLITE_OK) {
            DBLog(kLogName, std::string("sqlite3_bind_text: ") + sqlite3_errmsg(db));
            sqlite3_finalize(stmt);
            return nullptr;
        }
    }
    return stmt;
}

bool Run(sqlite3* db, const std::string& sql, const DBValues& values, const CDBLinker::RowSink& sink) {
    if (!db) return false;
    sqlite3_stmt* stmt = Prepare(db, sql, values);
    if (!stmt) return false;
    std::vector<std::string> columns;
    std::vector<std::string_view> row;
    int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        columns.emplace_back(name ? name : "");
    }
    int rowNumber = 1;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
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
    bool ok = rc == SQLITE_DONE;
    if (!ok) DBLog(kLogName, std::string("sqlite3_step: ") + sqlite3_errmsg(db) + "; SQL=" + sql);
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
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

bool CDBLinkerSqlite::DoQuery(const std::string& sql, const DBValues& values, const RowSink& sink) {
    return Run(db_, sql, values, sink);
}

bool CDBLinkerSqlite::DoExecute(const std::string& sql, const DBValues& values) { return Run(db_, sql, values, {}); }

}  // namespace Zorvik
