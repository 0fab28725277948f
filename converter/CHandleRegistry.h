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
        std::lock_guard lock(m_mutex);
        m_live.insert(object);
    }
    // Any thread. True when object was live (and is now removed).
    bool Remove(const void* object) {
        std::lock_guard lock(m_mutex);
        return m_live.erase(static_cast<T*>(const_cast<void*>(object))) > 0;
    }
    // Any thread. The object when handle names a live one, else null.
    T* Find(const void* handle) const {
        std::lock_guard lock(m_mutex);
        auto it = m_live.find(static_cast<T*>(const_cast<void*>(handle)));
        return it == m_live.end() ? nullptr : *it;
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_set<T*> m_live;
};

}  // namespace Convexa
