#pragma once
// A lock that the thread holding it may take again, as every shared list of
// the library expects (an operation may call another locked operation of the
// same list).

#include <mutex>

namespace Zorvik {

class CCriticalSection {
public:
    CCriticalSection() = default;
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;

    // Any thread.
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }

    // So that std::lock_guard and std::unique_lock work as well.
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    bool try_lock() { return mutex_.try_lock(); }

private:
    std::recursive_mutex mutex_;
};

}  // namespace Zorvik
