#pragma once
// Base class of every long-lived worker. The thread is created suspended; once
// resumed it calls OnBegin once, then Run every interval (10 ms) until its
// stop flag is set, then OnEnd. An idle worker parks itself with Suspend from
// its own Run; its owner hands it work and calls Resume. A wake-up is never
// lost: Resume right after the worker marked itself parked, before it went to
// sleep, still lets it go on.
//
// Waits are condition waits, never spins: an idle thread costs one wake-up per
// interval, and Wake() cuts the current (or next) interval wait short when
// work arrives.
//
// A thread cannot be killed from outside on this platform. Kill() from another
// thread asks the body to end at its next pass boundary without OnEnd; a body
// stuck inside Run keeps running until Run returns. Dispose() therefore
// destroys a thread that has ended at once and leaves one that has not to
// destroy itself when its body ends. Kill() on the thread itself ends its body
// at once.

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace Zorvik {

// Thrown by Kill() on the thread itself; caught at the top of the thread.
// Code inside Run must let it pass (catch it by type and rethrow).
struct CThreadKilled {};

class CThread {
public:
    static constexpr int kDefaultInterval = 10;  // ms between passes
    static constexpr int kStopTimeout = 10000;   // ms that Stop waits

    // The thread does nothing until the first Resume.
    CThread();
    // Any thread but this one's own. Destroy only a thread that has ended, or
    // stop it in the derived destructor first: a body still running when the
    // derived part is gone cannot be run safely. The base destructor stops the
    // body at its next pass boundary and waits for it; Dispose is the way to
    // let go of a thread that may still be stuck.
    virtual ~CThread();

    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Any thread. Wakes a parked (or not yet started) thread; nothing on a
    // running one. True when the thread was woken.
    bool Resume();
    // Own thread (from Run): parks until Resume. Called from another thread it
    // marks the thread parked, and the thread parks before its next pass.
    // Nothing when already parked.
    void Suspend();
    // Any thread but this one's own. Sets the stop flag, wakes a parked
    // thread and waits up to timeoutMs for the body to end; true when it ran
    // OnEnd and finished. A thread never started is marked finished without
    // running any hook.
    bool Stop(int timeoutMs = kStopTimeout);
    // Any thread. Sets the stop flag without waiting (the pools' way of
    // retiring a worker; a worker may also set its own).
    void SetStopFlag();
    // Any thread. Cuts the current interval wait short (or the next one, when
    // the thread is inside Run), so work that just arrived is seen at once.
    void Wake();
    // Own thread: ends the body at once without OnEnd (throws CThreadKilled).
    // Other thread: asks the body to end without OnEnd at its next pass
    // boundary, or at once when parked or waiting; writes a trace line.
    // Either way IsFinished() stays false.
    void Kill();

    // Any thread: how many threads have been started so far in this process
    // (the benchmarks' look at thread churn).
    static uint64_t StartedCount();

    // Any thread but this one's own. Deletes thread now when its body has
    // ended or never started; otherwise the thread deletes itself when its
    // body ends. Null is ignored.
    static void Dispose(CThread* thread);

    // Any thread.
    bool IsSuspended() const { return suspended_.load(); }
    bool IsStopRequested() const { return stop_.load(); }
    bool IsFinished() const { return finished_.load(); }
    // True once the body has ended in any way (finished, killed or failed).
    bool HasEnded() const;
    bool IsCurrentThread() const;
    // Any thread. A method that only this thread may run says so on entry
    // (as muduo's assertInLoopThread). It passes on this thread, and on any
    // thread while the body does not run (not yet resumed, parked or ended),
    // so tests may drive a pass by hand. Elsewhere the caller broke the
    // rule: it reports `method` and the thread, and aborts.
    void AssertInOwnThread(const char* method) const;

    int Index() const { return index_.load(); }
    void SetIndex(int index) { index_.store(index); }
    // Kernel thread id; 0 until the thread has started.
    pid_t ThreadId() const { return threadId_.load(); }
    std::string Name() const;
    void SetName(const std::string& name);

    int Interval() const { return interval_.load(); }
    // Owner, before Resume, or the thread itself.
    void SetInterval(int ms) { interval_.store(ms); }

    uint32_t LastRunTick() const { return lastRunTick_.load(); }
    uint32_t SuspendTick() const { return suspendTick_.load(); }
    uint32_t ResumeTick() const { return resumeTick_.load(); }

protected:
    // Own thread (from Run): the wait before the next pass lasts ms instead
    // of the interval, still cut short by Wake, Resume and Stop. For a thread
    // that is woken when its work arrives, so an idle pass need not come back
    // every interval.
    void RestFor(int ms) { rest_.store(ms); }

    // Run on the thread: once before the first pass, once after the last.
    virtual void OnBegin() {}
    virtual void OnEnd() {}
    // One pass of the thread's work, on the thread.
    virtual void Run() = 0;

private:
    void ThreadProc();
    void Execute();
    // Sleeps one interval (or parks); throws CThreadKilled when killed.
    void WaitForNextPass();
    void ThrowIfKilled();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;

    std::atomic<int> index_{0};
    std::atomic<pid_t> threadId_{0};
    std::atomic<std::thread::id> ownId_{};
    std::string name_;
    std::atomic<int> interval_{kDefaultInterval};
    std::atomic<int> rest_{-1};  // one-off wait before the next pass; -1: the interval
    std::atomic<uint32_t> lastRunTick_;
    std::atomic<uint32_t> suspendTick_;
    std::atomic<uint32_t> resumeTick_;

    std::atomic<bool> suspended_{true};
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    // The rest change under mutex_.
    bool started_ = false;
    bool ended_ = false;
    bool killed_ = false;
    bool wake_ = false;
    bool orphaned_ = false;
};

}  // namespace Zorvik
