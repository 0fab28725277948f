#pragma once
// A linker over one SQLite connection to the service's database file. Every
// connection runs in WAL mode with a busy timeout, so readers never wait for
// a writer and writers of other linkers wait briefly instead of failing.
// Statements are kept prepared by their text: the handlers run the same few
// texts again and again, and preparing one costs far more than running it.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zorvik/db/DBLinker.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Zorvik {

class CDBLinkerSqlite : public CDBLinker {
public:
    static constexpr int BusyTimeoutMs = 5000;
    // Statements kept prepared at most; beyond, the kept ones are dropped.
    static constexpr size_t kMaxKept = 64;

    CDBLinkerSqlite();
    ~CDBLinkerSqlite() override;

    // Opens the data source, which must exist (the service creates the file
    // before it connects). Logs and returns false on failure.
    bool Open() override;
    bool IsOpen() const override { return db_ != nullptr; }
    void Close() override;

protected:
    bool DoQuery(const std::string& sql, const DBValues& values, const RowSink& sink) override;
    bool DoExecute(const std::string& sql, const DBValues& values) override;

private:
    struct Kept {
        sqlite3_stmt* stmt = nullptr;
        std::vector<std::string> columns;   // names read at its last run
        std::vector<std::string_view> row;  // values of the row handed out
        bool busy = false;                  // running now
    };

    // Opens path with the settings every linker uses; nullptr (logged) on failure.
    static sqlite3* OpenConnection(const std::string& path);
    bool RunKept(const std::string& sql, const DBValues& values, const RowSink& sink);
    void ForgetStatements();

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, Kept> kept_;
    int running_ = 0;  // kept statements running now
};

}  // namespace Zorvik
