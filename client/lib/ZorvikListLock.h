#pragma once
// The lock of a shared list that the GUI thread also takes. Re-entrant, like
// the lists' own operations need; and while a thread holds one, that
// thread's message pump does not run (TZorvikTCPClient::PumpMessages): a
// window event let in by a waiting request could otherwise re-enter a list
// that is half changed. BasicLockable, so std::lock_guard works with it.
//
// Any thread.

#include <mutex>

namespace Client::Lib {

class TZorvikListLock {
public:
    void lock() {
        mutex_.lock();
        ++held_;
    }
    bool try_lock() {
        if (!mutex_.try_lock()) return false;
        ++held_;
        return true;
    }
    void unlock() {
        --held_;
        mutex_.unlock();
    }
    // True while the calling thread holds any list lock.
    static bool HeldByThisThread() { return held_ > 0; }

private:
    std::recursive_mutex mutex_;
    static inline thread_local int held_ = 0;
};

}  // namespace Client::Lib
