/*
 * Guards a flag with a mutex and wakes waiters through a condition variable; the wait's predicate
 * covers spurious wake-ups and an event already set.
 */
#include "converter/CEvent.h"

namespace Convexa {

void CEvent::Set() {
    {
        std::lock_guard lock(mutex_);
        set_ = true;
    }
    cv_.notify_all();
}

void CEvent::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
}

bool CEvent::IsSet() const {
    std::lock_guard lock(mutex_);
    return set_;
}

bool CEvent::WaitFor(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, timeout, [this] { return set_; });
}

}  // namespace Convexa
