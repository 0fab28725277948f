#pragma once
// A linker over one SQLite connection to the service's database file. Every
// connection runs in WAL mode with a busy timeout, so readers never wait for
// a writer and writers of other linkers wait briefly instead of failing.

#include <string>

#include "zorvik/db/DBLinker.h"

struct sqlite3;

namespace Zorvik {

class CDBLinkerSqlite : public CDBLinker {
public:
    static constexpr int BusyTimeoutMs = 5000;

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
    // Opens path with the settings every linker uses; nullptr (logged) on failure.
    static sqlite3* OpenConnection(const std::string& path);

    sqlite3* db_ = nullptr;
};

}  // namespace Zorvik
