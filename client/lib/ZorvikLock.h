#pragma once
// A lock object for the client's shared lists and pools. Also BasicLockable,
// so std::lock_guard and std::scoped_lock work with it.

#include <mutex>

namespace Client::Lib {

class TZorvikLock {
public:
    // Any thread.
    void Lock() { mutex_.lock(); }
    void Unlock() { mutex_.unlock(); }
    void lock() { Lock(); }
    void unlock() { Unlock(); }

private:
    std::mutex mutex_;
};

}  // namespace Client::Lib
