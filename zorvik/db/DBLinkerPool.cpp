/*
 * Shares a fixed set of SQLite linkers among threads, one holder at a time, and runs single
 * statements and transactions on them. Lease picks a free linker under lock_, a CDBLease carries
 * it, and the end of the lease brings it back through Release, which wakes a waiter on freed_. A
 * transaction records its linker in a thread-local slot, so later calls of that thread to the same
 * pool join it instead of leasing another. The settings, CreateLinkers and ConnectAll must come,
 * in that order, before the first lease.
 */
#include "zorvik/db/DBLinkerPool.h"

#include "zorvik/db/DBLinkerSqlite.h"
#include "zorvik/base/Pack.h"
#include "zorvik/db/DBLog.h"

#include <stdexcept>
#include <utility>

namespace Zorvik {
namespace {

// The transaction the calling thread has open, if any: the pool it belongs
// to and the linker it runs on.
struct OpenTransaction {
    // Compared with the called pool, so a transaction open on one pool never redirects statements
    // sent to another.
    const CDBLinkerPool* pool = nullptr;
    CDBLinker* linker = nullptr;
};
thread_local OpenTransaction openTransaction;

// Marks the thread's transaction open for its lifetime.
class CTransactionMark {
public:
    CTransactionMark(const CDBLinkerPool* pool, CDBLinker* linker) { openTransaction = {pool, linker}; }
    // Nested transactions on the same pool take the savepoint path and set no mark, so clearing
    // the slot here cannot cut off an outer one.
    ~CTransactionMark() { openTransaction = {}; }
    CTransactionMark(const CTransactionMark&) = delete;
    CTransactionMark& operator=(const CTransactionMark&) = delete;
};

// work's result; an exception counts as a failure.
bool RunWork(const std::function<bool(CDBLinker&)>& work, CDBLinker& linker) {
    // No exception leaves this function, so the callers always reach their COMMIT, RELEASE or
    // rollback step.
    try {
        return work(linker);
    } catch (const std::exception& e) {
        DBLog("CDBLinkerPool", std::string("Transaction: the work threw: ") + e.what() + "; rolled back");
    } catch (...) {
        DBLog("CDBLinkerPool", "Transaction: the work threw; rolled back");
    }
    return false;
}

}  // namespace

// The source is emptied so that its destructor gives nothing back; two leases on one linker would
// release it twice, and a second thread could get it while it is still in use.
CDBLease::CDBLease(CDBLease&& other) noexcept : pool_(other.pool_), linker_(other.linker_) {
    other.pool_ = nullptr;
    other.linker_ = nullptr;
}

CDBLease& CDBLease::operator=(CDBLease&& other) noexcept {
    // Without this check a self-move would give the linker back and leave the lease empty.
    if (this != &other) {
        // The linker held so far goes back first; the swap then hands this lease's nulls to other,
        // which ends up empty.
        Reset();
        std::swap(pool_, other.pool_);
        std::swap(linker_, other.linker_);
    }
    return *this;
}

void CDBLease::Reset() {
    // Makes a second Reset, or the destructor after a Reset, do nothing.
    if (linker_ == nullptr) return;
    // A lease without pool lends the thread's transaction linker, which the
    // transaction itself gives back.
    if (pool_ != nullptr) {
        // Cleared before Release, because from then on another thread may already hold this
        // linker.
        linker_->held_ = false;
        pool_->Release(linker_);
    }
    linker_ = nullptr;
    pool_ = nullptr;
}

CDBLinkerPool::CDBLinkerPool() = default;

// Leases point into the pool, so they must all have ended before it is destroyed.
CDBLinkerPool::~CDBLinkerPool() { Clear(); }

void CDBLinkerPool::SetServer(const std::string& server) {
    std::lock_guard<std::mutex> hold(lock_);
    server_ = server;
}

// Read by ConnectAll when it opens a linker; one that is already open stays on its old file.
void CDBLinkerPool::SetDataSource(const std::string& path) {
    std::lock_guard<std::mutex> hold(lock_);
    dataSource_ = path;
}

void CDBLinkerPool::SetUser(const std::string& user) {
    std::lock_guard<std::mutex> hold(lock_);
    user_ = user;
}

void CDBLinkerPool::SetPassword(const std::string& password) {
    std::lock_guard<std::mutex> hold(lock_);
    password_ = password;
}

void CDBLinkerPool::SetWaitLimit(std::chrono::milliseconds limit) {
    std::lock_guard<std::mutex> hold(lock_);
    // A negative limit counts as zero: -5 ms becomes 0 ms, and Lease then tries without waiting.
    waitLimit_ = limit < std::chrono::milliseconds::zero() ? std::chrono::milliseconds::zero() : limit;
}

std::string CDBLinkerPool::GetServer() const {
    std::lock_guard<std::mutex> hold(lock_);
    return server_;
}

std::string CDBLinkerPool::GetDataSource() const {
    std::lock_guard<std::mutex> hold(lock_);
    return dataSource_;
}

std::string CDBLinkerPool::GetUser() const {
    std::lock_guard<std::mutex> hold(lock_);
    return user_;
}

std::string CDBLinkerPool::GetPassword() const {
    std::lock_guard<std::mutex> hold(lock_);
    return password_;
}

CDBLinker* CDBLinkerPool::NewLinker() {
    if (kind_ < CDBLinker::KindBase || kind_ > CDBLinker::KindSqlite) return nullptr;
    CDBLinker* linker = new CDBLinkerSqlite();
    linker->owner_ = this;
    linkers_.push_back(linker);
    return linker;
}

// Expects an empty pool: NewLinker appends, so a second call without Clear gives 20 linkers and
// returns false. An unknown kind adds none and returns false as well.
bool CDBLinkerPool::CreateLinkers() {
    for (int i = 0; i < LinkerCount; ++i) {
        CDBLinker* linker = NewLinker();
        if (!linker) continue;
        linker->SetIndex(i);
        linker->SetReserved(i == 0);
    }
    return linkers_.size() == static_cast<size_t>(LinkerCount);
}

bool CDBLinkerPool::ConnectAll() {
    std::lock_guard<std::mutex> hold(lock_);
    bool result = true;
    for (CDBLinker* linker : linkers_) {
        if (!result) break;
        // After a failure the linkers opened before it stay open, and the next call carries on
        // with the rest.
        if (linker->IsOpen()) continue;
        linker->SetConnection(server_, dataSource_, user_, password_);
        result = linker->Open();
    }
    allOpen_ = result;
    return result;
}

void CDBLinkerPool::CloseAll() {
    std::lock_guard<std::mutex> hold(lock_);
    // The linkers stay in the pool, so ConnectAll can open them again.
    for (CDBLinker* linker : linkers_) linker->Close();
    allOpen_ = false;
}

void CDBLinkerPool::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    for (CDBLinker* linker : linkers_) delete linker;
    linkers_.clear();
    allOpen_ = false;
}

int CDBLinkerPool::OpenCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    int count = 0;
    for (const CDBLinker* linker : linkers_)
        if (linker->IsOpen()) ++count;
    return count;
}

CDBLease CDBLinkerPool::Lease() {
    // The null pool tells Reset to leave the linker alone, since the outer lease in Transaction
    // still owns it.
    if (openTransaction.pool == this) return CDBLease(nullptr, openTransaction.linker);
    std::unique_lock<std::mutex> hold(lock_);
    CDBLinker* found = nullptr;
    // Used as the wait condition, which runs with lock_ held: finding a linker and marking it busy
    // is one step, so two waiters cannot pick the same one. The search starts at the front, so
    // with 1 and 2 taken it finds 3.
    auto take = [this, &found] {
        for (CDBLinker* linker : linkers_) {
            if (linker->IsFree() && !linker->IsReserved()) {
                linker->MarkBusy();
                found = linker;
                return true;
            }
        }
        return false;
    };
    if (!freed_.wait_for(hold, waitLimit_, take)) {
        DBLog("CDBLinkerPool", "Lease: no free linker within " + std::to_string(waitLimit_.count()) + " ms");
        return {};
    }
    // Statements on a leased linker leave it busy; the lease frees it.
    found->held_ = true;
    return CDBLease(this, found);
}

void CDBLinkerPool::Release(CDBLinker* linker) {
    {
        // The flag changes under the lock; otherwise a waiter that had just found nothing, but was
        // not yet asleep, could miss the wake-up.
        std::lock_guard<std::mutex> hold(lock_);
        linker->free_.store(true);
    }
    // One freed linker can serve one waiter, so waking one is enough.
    freed_.notify_one();
}

bool CDBLinkerPool::Query(const std::string& sql, const DBValues& values, CPack& pack) {
    CDBLease linker = Lease();
    // An empty lease stops the test before the linker is touched; the lease ends on return,
    // whether the statement worked or not.
    return linker && linker->Query(sql, values, pack);
}

bool CDBLinkerPool::Select(const std::string& sql, const DBValues& values, CDBRows& rows) {
    CDBLease linker = Lease();
    return linker && linker->Select(sql, values, rows);
}

bool CDBLinkerPool::Execute(const std::string& sql, const DBValues& values) {
    CDBLease linker = Lease();
    return linker && linker->Execute(sql, values);
}

bool CDBLinkerPool::Transaction(const std::function<bool(CDBLinker&)>& work) {
    // SQLite refuses a BEGIN inside an open transaction, so the nested call becomes a savepoint.
    if (openTransaction.pool == this) return Savepoint(*openTransaction.linker, work);
    CDBLease linker = Lease();
    if (!linker) return false;
    // IMMEDIATE takes the write lock at once, so two transactions never
    // deadlock trying to upgrade a read lock.
    if (!linker->Execute("BEGIN IMMEDIATE", {})) return false;
    bool ok = false;
    {
        // The mark covers only the work; COMMIT and ROLLBACK below go straight to the linker.
        CTransactionMark mark(this, linker.Get());
        ok = RunWork(work, *linker);
    }
    if (ok) ok = linker->Execute("COMMIT", {});
    // Also runs when COMMIT itself fails, so the linker does not go back with the transaction
    // still open.
    if (!ok) linker->Execute("ROLLBACK", {});
    return ok;
}

bool CDBLinkerPool::Savepoint(CDBLinker& linker, const std::function<bool(CDBLinker&)>& work) {
    // Savepoints of one name nest: each statement names the innermost.
    if (!linker.Execute("SAVEPOINT nested", {})) return false;
    bool ok = RunWork(work, linker) && linker.Execute("RELEASE nested", {});
    if (!ok) {
        // ROLLBACK TO undoes the changes but keeps the savepoint on the stack; the RELEASE after
        // it removes it.
        linker.Execute("ROLLBACK TO nested", {});
        linker.Execute("RELEASE nested", {});
    }
    return ok;
}

}  // namespace Zorvik
