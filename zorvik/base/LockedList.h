#pragma once
// An ordered list of owned objects guarded by its own critical section: the
// pattern of the shared lists of the service (packets, connections, tasks).
// The list owns its elements; removing one destroys it. Every operation holds the lock for its
// whole length; code that needs several steps under one lock takes Lock()
// through a CAutoLock itself.

#include "zorvik/base/AutoLock.h"

#include <atomic>
#include <climits>
#include <list>
#include <memory>
#include <optional>

namespace Zorvik {

template <class T>
class CLockedList {
public:
    CLockedList() = default;
    virtual ~CLockedList() = default;

    CLockedList(const CLockedList&) = delete;
    CLockedList& operator=(const CLockedList&) = delete;

    // Any thread. The list takes item (null is ignored); the pointer returned
    // stays valid while the item is in the list.
    T* Add(std::unique_ptr<T> item) {
        if (!item) return nullptr;
        CAutoLock hold(&lock_);
        T* kept = item.get();
        items_.push_back(std::move(item));
        count_.store(static_cast<int>(items_.size()));
        return kept;
    }

    // Any thread. Unlinks and destroys item; false when item is not in the
    // list (it is then left alone).
    bool Remove(const T* item) {
        return RemoveIf([item](const T& each) { return &each == item; }, 1) == 1;
    }

    // Any thread. Unlinks the first element and hands it to the caller; null
    // when the list is empty.
    std::unique_ptr<T> PopFront() {
        CAutoLock hold(&lock_);
        if (items_.empty()) return nullptr;
        std::unique_ptr<T> item = std::move(items_.front());
        items_.pop_front();
        count_.store(static_cast<int>(items_.size()));
        return item;
    }

    // Any thread. Destroys every element.
    void Clear() {
        RemoveIf([](const T&) { return true; });
    }

    // Any thread; no lock taken, so the value may be stale by the time it is used.
    int Count() const { return count_.load(); }

    // Any thread. The first element for which pred is true, or null; the
    // element stays owned by the list (use it under Lock()).
    template <class Pred>
    T* FindIf(Pred pred) {
        CAutoLock hold(&lock_);
        for (const auto& item : items_) {
            if (pred(static_cast<const T&>(*item))) return item.get();
        }
        return nullptr;
    }

    // Any thread. A copy of the first element for which pred is true.
    template <class Pred>
    std::optional<T> CopyIf(Pred pred) {
        CAutoLock hold(&lock_);
        if (T* item = FindIf(pred)) return *item;
        return std::nullopt;
    }

    // Any thread. Calls fn for every element in order, under the lock.
    template <class Fn>
    void ForEach(Fn fn) {
        CAutoLock hold(&lock_);
        for (const auto& item : items_) fn(*item);
    }

    // Any thread. Unlinks and destroys every element for which pred is true
    // (at most limit of them); returns how many went.
    template <class Pred>
    int RemoveIf(Pred pred, int limit = INT_MAX) {
        CAutoLock hold(&lock_);
        int removed = 0;
        for (auto it = items_.begin(); it != items_.end() && removed < limit;) {
            if (pred(static_cast<const T&>(**it))) {
                it = items_.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        count_.store(static_cast<int>(items_.size()));
        return removed;
    }

    // The list's lock, for several steps under one hold (it may be taken
    // again by the holder).
    CCriticalSection* Lock() { return &lock_; }

private:
    std::list<std::unique_ptr<T>> items_;  // guarded by lock_
    mutable CCriticalSection lock_;
    std::atomic<int> count_{0};
};

}  // namespace Zorvik
