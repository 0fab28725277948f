#pragma once
// The service's ten database linkers. Linker 0 is reserved and never handed
// out, so at most nine statements run at once. A statement that finds every
// usable linker busy waits up to the wait limit for one to come free, so a
// burst of requests does not fail while the database is merely busy.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "zorvik/db/DBLinker.h"

namespace Zorvik {

class CDBLinkerPool;

// A linker taken from the pool for the holder's statements; it goes back to
// the pool when the lease ends (goes out of scope, is reset or moved over).
// An empty lease holds nothing (the pool had no free linker). The thread
// that took it, until it ends.
class CDBLease {
public:
    CDBLease() = default;
    ~CDBLease() { Reset(); }
    CDBLease(CDBLease&& other) noexcept;
    CDBLease& operator=(CDBLease&& other) noexcept;
    CDBLease(const CDBLease&) = delete;
    CDBLease& operator=(const CDBLease&) = delete;

    explicit operator bool() const { return linker_ != nullptr; }
    CDBLinker* operator->() const { return linker_; }
    CDBLinker& operator*() const { return *linker_; }
    CDBLinker* Get() const { return linker_; }
    // Gives the linker back now.
    void Reset();

private:
    friend class CDBLinkerPool;
    CDBLease(CDBLinkerPool* pool, CDBLinker* linker) : pool_(pool), linker_(linker) {}

    CDBLinkerPool* pool_ = nullptr;
    CDBLinker* linker_ = nullptr;
};

class CDBLinkerPool {
public:
    static constexpr int LinkerCount = 10;
    static constexpr std::chrono::milliseconds DefaultWaitLimit{5000};

    CDBLinkerPool();
    virtual ~CDBLinkerPool();
    CDBLinkerPool(const CDBLinkerPool&) = delete;
    CDBLinkerPool& operator=(const CDBLinkerPool&) = delete;

    // Start-up thread, before any statement runs.
    void SetKind(int kind) { kind_ = kind; }
    void SetServer(const std::string& server);
    void SetDataSource(const std::string& path);
    void SetUser(const std::string& user);
    void SetPassword(const std::string& password);
    // Any thread. How long Lease waits for a free linker.
    void SetWaitLimit(std::chrono::milliseconds limit);

    // Start-up thread. Makes a linker of the pool's kind (0-6) and appends
    // it; nullptr for any other kind.
    CDBLinker* NewLinker();
    // Start-up thread. Ten linkers, index 0-9, linker 0 reserved.
    bool CreateLinkers();
    // Start-up thread. Opens, in order, the linkers not yet open; stops at
    // the first failure. True when all are open.
    bool ConnectAll();
    // Start-up or maintenance thread, while no statement runs: closes every
    // linker (compaction and file replacement need the file closed).
    void CloseAll();
    // Start-up thread. Deletes every linker.
    void Clear();

    // Any thread. The first free linker that is not reserved, held for the
    // caller until the lease ends; waits up to the wait limit; an empty
    // lease when none came free.
    CDBLease Lease();

    // Any thread. One statement on a free linker; false when none is free
    // (pack then untouched) or the statement fails.
    bool Query(const std::string& sql, const DBValues& values, CPack& pack);
    bool Select(const std::string& sql, const DBValues& values, CDBRows& rows);
    bool Execute(const std::string& sql, const DBValues& values);

    // Any thread. Runs work on one linker inside one transaction: committed
    // when work returns true, rolled back otherwise. While work runs, every
    // statement the calling thread sends through this pool (Query, Select,
    // Execute, Lease) runs on that linker too, so helpers called from work
    // take part in the transaction instead of waiting for its write lock. A
    // Transaction called from inside work is a savepoint of the open one: it
    // undoes only its own statements when its work fails, and its changes
    // become lasting only with the outer commit.
    bool Transaction(const std::function<bool(CDBLinker&)>& work);

    // Any thread.
    int OpenCount() const;
    bool AllOpen() const { return allOpen_; }
    std::string GetServer() const;
    std::string GetDataSource() const;
    std::string GetUser() const;
    std::string GetPassword() const;

private:
    friend class CDBLinker;
    friend class CDBLease;
    void Release(CDBLinker* linker);
    bool Savepoint(CDBLinker& linker, const std::function<bool(CDBLinker&)>& work);

    std::vector<CDBLinker*> linkers_;  // owned
    int kind_ = 0;
    std::string server_;
    std::string dataSource_;
    std::string user_;
    std::string password_;
    bool allOpen_ = false;
    std::chrono::milliseconds waitLimit_ = DefaultWaitLimit;
    mutable std::mutex lock_;
    std::condition_variable freed_;
};

}  // namespace Zorvik
