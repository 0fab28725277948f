#pragma once
// One database connection that runs one statement at a time. The pool
// (CDBLinkerPool) hands a free linker to a request handler per statement; the
// linker is free again once that statement has finished.

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Zorvik {

class CDBLinkerPool;
class CPack;

// The values of a statement, bound in order to its "?" placeholders as text.
using DBValues = std::vector<std::string>;

// A query result held in memory: column names in result order, then the rows,
// each value as text (NULL as the empty text).
struct CDBRows {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;

    // Value of column name (exact name) in row (from 0); empty when absent.
    std::string Value(size_t row, const std::string& column) const;
};

class CDBLinker {
public:
    // Database kinds the pool can make a linker for.
    static constexpr int KindBase = 0;
    static constexpr int KindSqlite = 6;

    // Called with the column names and the values of one row (row from 1);
    // the values are valid during the call only.
    using RowSink = std::function<void(int row, const std::vector<std::string>& columns,
                                       const std::vector<std::string_view>& values)>;

    CDBLinker();
    virtual ~CDBLinker();
    CDBLinker(const CDBLinker&) = delete;
    CDBLinker& operator=(const CDBLinker&) = delete;

    // Start-up thread only (before requests run).
    virtual bool Open();
    // Any thread.
    virtual bool IsOpen() const;
    // Start-up or maintenance thread, while no statement runs on the linker.
    virtual void Close();

    // Thread that took the linker from the pool (or owns it). Runs a SELECT
    // and copies its result into pack (reset first): column names become the
    // field names, row N becomes record N, NULL becomes the empty text.
    bool Query(const std::string& sql, const DBValues& values, CPack& pack);
    // Same thread rules; the result held in memory instead of a message body.
    bool Select(const std::string& sql, const DBValues& values, CDBRows& rows);
    // Same thread rules. Runs a statement that returns no rows.
    bool Execute(const std::string& sql, const DBValues& values);

    bool IsReserved() const { return reserved_; }
    void SetReserved(bool reserved) { reserved_ = reserved; }
    int GetIndex() const { return index_; }
    void SetIndex(int index) { index_ = index; }
    int GetKind() const { return kind_; }
    bool IsFree() const { return free_.load(); }

    std::string GetServer() const { return server_; }
    std::string GetDataSource() const { return dataSource_; }
    std::string GetUser() const { return user_; }
    std::string GetPassword() const { return password_; }
    void SetConnection(const std::string& server, const std::string& dataSource, const std::string& user,
                       const std::string& password);

protected:
    // Run the statement; sink (may be empty) receives every row.
    virtual bool DoQuery(const std::string& sql, const DBValues& values, const RowSink& sink);
    virtual bool DoExecute(const std::string& sql, const DBValues& values);

    int kind_ = KindBase;

private:
    friend class CDBLinkerPool;
    friend class CDBLease;
    void MarkBusy() { free_.store(false); }
    // End of a statement: the linker goes back to the pool unless the pool
    // holds it for a transaction.
    void MarkFree();

    bool reserved_ = false;
    std::vector<std::string> columnNames_;  // of the query being copied
    int index_ = 0;
    std::string server_;
    std::string dataSource_;
    std::string user_;
    std::string password_;
    std::atomic<bool> free_{true};
    bool held_ = false;               // leased: kept busy across statements
    CDBLinkerPool* owner_ = nullptr;  // pool to tell when the linker is free
};

}  // namespace Zorvik
