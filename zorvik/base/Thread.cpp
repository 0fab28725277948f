#include "zorvik/base/Thread.h"
#include "zorvik/base/ErrorText.h"

#include "zorvik/base/Console.h"
#include "zorvik/base/SignalStack.h"
#include "zorvik/base/TimeUtils.h"

#include <pthread.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace Zorvik {
namespace {
std::atomic<uint64_t> g_started{0};
}

uint64_t CThread::StartedCount() { return g_started.load(); }

CThread::CThread() : lastRunTick_(GetTickCount()), suspendTick_(GetTickCount()), resumeTick_(GetTickCount()) {}

CThread::~CThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true);
        // The derived part is gone: the body must not call Run again, so it
        // ends at its next pass boundary (or at once when parked).
        if (started_ && !ended_) killed_ = true;
        changed_.notify_all();
    }
    if (thread_.joinable()) {
        if (IsCurrentThread())
            thread_.detach();
        else
            thread_.join();
    }
}

bool CThread::Resume() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!suspended_.load() || ended_) return false;
    if (!started_) {
        try {
            thread_ = std::thread([this] { ThreadProc(); });
        } catch (const std::exception& e) {
            std::fprintf(stderr, "CThread::Resume: std::thread: %s\n", e.what());
            return false;
        }
        started_ = true;
        ++g_started;
    }
    suspended_.store(false);
    resumeTick_.store(GetTickCount());
    changed_.notify_all();
    return true;
}

void CThread::Suspend() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (suspended_.load()) return;
    suspended_.store(true);
    suspendTick_.store(GetTickCount());
    if (!IsCurrentThread()) return;  // the thread parks before its next pass
    // Resume may already have cleared the flag between the owner's look at it
    // and this wait: the predicate then holds and the thread goes on.
    changed_.wait(lock, [this] { return !suspended_.load() || killed_; });
    if (killed_) throw CThreadKilled();
}

bool CThread::Stop(int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    stop_.store(true);
    if (!started_) {
        ended_ = true;
        finished_.store(true);
        return true;
    }
    if (suspended_.load()) {
        suspended_.store(false);
        resumeTick_.store(GetTickCount());
    }
    changed_.notify_all();
    if (IsCurrentThread()) return false;  // a thread cannot wait for its own end
    changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return ended_; });
    return finished_.load();
}

void CThread::SetStopFlag() {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_.store(true);
    changed_.notify_all();
}

void CThread::Wake() {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_ = true;
    changed_.notify_all();
}

void CThread::Kill() {
    if (IsCurrentThread()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            killed_ = true;
            stop_.store(true);
        }
        throw CThreadKilled();
    }
    bool running = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_.store(true);
        killed_ = true;
        running = started_ && !ended_;
        if (!started_) ended_ = true;
        changed_.notify_all();
    }
    if (running) {
        char line[160];
        std::snprintf(line, sizeof line, "Kill: thread ID=%d is told to end; it ends when its current pass returns",
                      static_cast<int>(threadId_.load()));
        PrintLine(line);
    }
}

void CThread::Dispose(CThread* thread) {
    if (thread == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(thread->mutex_);
        if (thread->started_ && !thread->ended_) {
            // Still running (or stuck in Run): the object must outlive the
            // body, so the body takes it over and deletes it at its end.
            thread->stop_.store(true);
            thread->suspended_.store(false);
            thread->orphaned_ = true;
            thread->thread_.detach();
            thread->changed_.notify_all();
            return;
        }
    }
    delete thread;
}

bool CThread::HasEnded() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
}

bool CThread::IsCurrentThread() const { return ownId_.load() == std::this_thread::get_id(); }

void CThread::AssertInOwnThread(const char* method) const {
    if (IsCurrentThread() || suspended_.load()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!started_ || ended_) return;
    }
    ReportFailure(method, "called on thread " + std::to_string(gettid()) + " while its own thread " + Name() + " (" +
                              std::to_string(threadId_.load()) + ") runs");
    std::abort();
}

std::string CThread::Name() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return name_;
}

void CThread::SetName(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    name_ = name;
}

void CThread::ThreadProc() {
    // A stack overflow in Run still gets its crash report.
    CSignalStack signalStack;
    ownId_.store(std::this_thread::get_id());
    threadId_.store(gettid());
    // The kernel keeps 15 bytes of a thread's name (what top -H and perf show).
    if (std::string name = Name(); !name.empty()) pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
    bool killed = false;
    try {
        Execute();
    } catch (const CThreadKilled&) {
        killed = true;
    } catch (...) {
        // An exception out of OnBegin or OnEnd ends the thread.
        ReportFailure("CThread " + Name() + ": OnBegin/OnEnd", "threw " + CurrentExceptionText() + "; the thread ends");
    }
    if (!killed) finished_.store(true);
    bool orphaned = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        orphaned = orphaned_;
        changed_.notify_all();
    }
    if (orphaned) delete this;
}

void CThread::Execute() {
    ThrowIfKilled();
    OnBegin();
    for (;;) {
        WaitForNextPass();
        if (stop_.load()) break;
        lastRunTick_.store(GetTickCount());
        try {
            Run();
        } catch (const CThreadKilled&) {
            throw;
        } catch (...) {
            // A failed pass ends only that pass.
            ReportFailure("CThread " + Name() + ": Run", "threw " + CurrentExceptionText() + "; the pass ends");
        }
    }
    OnEnd();
}

void CThread::WaitForNextPass() {
    std::unique_lock<std::mutex> lock(mutex_);
    int interval = rest_.exchange(-1);
    if (interval < 0) interval = interval_.load();
    if (interval > 0) {
        changed_.wait_for(lock, std::chrono::milliseconds(interval),
                          [this] { return wake_ || stop_.load() || killed_; });
    }
    wake_ = false;
    // Parked by Suspend from another thread while inside Run.
    changed_.wait(lock, [this] { return !suspended_.load() || killed_; });
    if (killed_) throw CThreadKilled();
}

void CThread::ThrowIfKilled() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (killed_) throw CThreadKilled();
}

}  // namespace Zorvik
