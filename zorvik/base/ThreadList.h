#pragma once
// The locked list of threads that every pool keeps, in the order added. The
// list owns its threads: removing one stops it and destroys it.

#include "zorvik/base/CriticalSection.h"
#include "zorvik/base/Thread.h"

#include <atomic>
#include <list>

namespace Zorvik {

class CThreadList {
public:
    CThreadList() = default;
    // Stops and destroys every thread (StopAll).
    ~CThreadList();

    CThreadList(const CThreadList&) = delete;
    CThreadList& operator=(const CThreadList&) = delete;

    // Every method may be called from any thread except a thread of the list
    // itself, unless noted.

    // Takes ownership of thread (null is ignored). Any thread.
    void Add(CThread* thread);
    // Stops thread (up to the stop time-out), kills it when it does not end in
    // time, destroys it and unlinks it; a thread not in the list is ignored.
    // Holds the list's lock for the whole stop.
    void Remove(CThread* thread);
    // Asks every thread to stop at once, then removes them one by one.
    void StopAll();
    // The first thread, in list order, that is parked; null when none. Any thread.
    CThread* GetIdle();
    // Destroys and unlinks every thread whose body has finished (the pools'
    // way of retiring workers); returns how many went. Any thread.
    int DeleteFinished();
    // The last thread added, or null. Any thread.
    CThread* Last();
    // Calls fn(CThread*) for every thread in order, under the lock. Any thread.
    template <class Fn>
    void ForEach(Fn fn) {
        std::lock_guard<CCriticalSection> hold(lock_);
        for (CThread* thread : threads_) fn(thread);
    }
    // Read without the lock. Any thread.
    int Count() const { return count_.load(); }

    // How long Remove waits for a thread before it kills it (10 s by default).
    void SetStopTimeout(int ms) { stopTimeout_.store(ms); }
    CCriticalSection* Lock() { return &lock_; }

private:
    std::list<CThread*> threads_;  // guarded by lock_
    CCriticalSection lock_;
    std::atomic<int> count_{0};
    std::atomic<int> stopTimeout_{CThread::kStopTimeout};
};

}  // namespace Zorvik
