/*
 * Keeps pool threads in a list under one lock and ends them in two steps: a request to stop, then
 * disposal. StopAll calls Remove with the lock already held, so the lock must let its holder enter
 * again. The count is stored after each change so that it can be read without the lock.
 */
#include "zorvik/base/ThreadList.h"

#include "zorvik/base/AutoLock.h"

#include <algorithm>

namespace Zorvik {

CThreadList::~CThreadList() { StopAll(); }

void CThreadList::Add(CThread* thread) {
    if (thread == nullptr) return;
    CAutoLock hold(&lock_);
    threads_.push_back(thread);
    count_.store(static_cast<int>(threads_.size()));
}

void CThreadList::Remove(CThread* thread) {
    CAutoLock hold(&lock_);
    auto it = std::find(threads_.begin(), threads_.end(), thread);
    if (it == threads_.end()) return;
    // Stop gives false on a time-out, and also for a thread that was killed earlier; Kill then
    // makes it skip OnEnd.
    if (!thread->Stop(stopTimeout_.load())) thread->Kill();
    threads_.erase(it);
    count_.store(static_cast<int>(threads_.size()));
    // A body still stuck in Run is not waited for again: Dispose leaves the object to delete
    // itself.
    CThread::Dispose(thread);
}

void CThreadList::StopAll() {
    CAutoLock hold(&lock_);
    // Let them all wind down together rather than one time-out after another.
    // (Parked threads are woken by Stop; threads never started stay unstarted.)
    for (CThread* thread : threads_) thread->SetStopFlag();
    while (!threads_.empty()) Remove(threads_.front());
}

CThread* CThreadList::GetIdle() {
    CAutoLock hold(&lock_);
    for (CThread* thread : threads_) {
        // A thread never started also counts as parked, so a new one can be returned.
        if (thread->IsSuspended()) return thread;
    }
    return nullptr;
}

int CThreadList::DeleteFinished() {
    CAutoLock hold(&lock_);
    int removed = 0;
    for (auto it = threads_.begin(); it != threads_.end();) {
        // Killed threads go too, since HasEnded is true without OnEnd.
        if ((*it)->HasEnded()) {
            CThread::Dispose(*it);
            it = threads_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    count_.store(static_cast<int>(threads_.size()));
    return removed;
}

CThread* CThreadList::Last() {
    CAutoLock hold(&lock_);
    return threads_.empty() ? nullptr : threads_.back();
}

}  // namespace Zorvik
