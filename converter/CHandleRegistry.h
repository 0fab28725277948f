// The set of live objects behind handles. A handle is tested against it
// before it is used, so a stale or foreign pointer is refused without being
// read.
#pragma once

#include <mutex>
#include <unordered_set>

namespace Convexa {

template <typename T>
class CHandleRegistry {
public:
    // Any thread.
    void Add(T* object) {
        std::lock_guard lock(mutex_);
        live_.insert(object);
    }
    // Any thread. True when object was live (and is now removed).
    bool Remove(const void* object) {
        std::lock_guard lock(mutex_);
        return live_.erase(static_cast<T*>(const_cast<void*>(object))) > 0;
    }
    // Any thread. The object when handle names a live one, else null.
    T* Find(const void* handle) const {
        std::lock_guard lock(mutex_);
        auto it = live_.find(static_cast<T*>(const_cast<void*>(handle)));
        return it == live_.end() ? nullptr : *it;
    }

private:
    mutable std::mutex mutex_;
    std::unordered_set<T*> live_;
};

}  // namespace Convexa
