// Manual-reset event: stays set until reset, wakes every waiter.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Convexa {

class CEvent {
public:
    // Any thread.
    void Set();
    void Reset();
    bool IsSet() const;
    // Any thread. True when the event is set, false after the time-out.
    bool WaitFor(std::chrono::milliseconds timeout) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool set_ = false;
};

}  // namespace Convexa
