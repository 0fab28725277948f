#pragma once
// An ordered list of owned objects guarded by its own critical section: the
// pattern of the shared lists of the service (packets, connections, tasks).
// Removing an element destroys it. Every operation holds the lock for its
// whole length; code that needs several steps under one lock takes Lock()
// through a CAutoLock itself.

#include "zorvik/AutoLock.h"

#include <atomic>
#include <list>

namespace Zorvik {

template <class T>
class CLockedList {
public:
    CLockedList() = default;
    virtual ~CLockedList() { Clear(); }

    CLockedList(const CLockedList&) = delete;
    CLockedList& operator=(const CLockedList&) = delete;

    // Any thread. The list takes ownership of item (null is ignored).
    void Add(T* item) {
        if (item == nullptr) return;
        CAutoLock hold(&lock_);
        items_.push_back(item);
        count_.store(static_cast<int>(items_.size()));
    }

    // Any thread. Unlinks and destroys the first entry equal to item; false
    // when item is not in the list (it is then left alone).
    bool Remove(T* item) {
        CAutoLock hold(&lock_);
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (*it == item) {
                items_.erase(it);
                count_.store(static_cast<int>(items_.size()));
                delete item;
                return true;
            }
        }
        return false;
    }

    // Any thread. Unlinks the first element and hands it (and its ownership)
    // to the caller; null when the list is empty.
    T* PopFront() {
        CAutoLock hold(&lock_);
        if (items_.empty()) return nullptr;
        T* item = items_.front();
        items_.pop_front();
        count_.store(static_cast<int>(items_.size()));
        return item;
    }

    // Any thread. Destroys every element.
    void Clear() {
        CAutoLock hold(&lock_);
        for (T* item : items_) delete item;
        items_.clear();
        count_.store(0);
    }

    // Any thread; no lock taken, so the value may be stale by the time it is used.
    int Count() const { return count_.load(); }

    // Any thread. The first element for which pred is true, or null; the
    // element stays owned by the list.
    template <class Pred>
    T* FindIf(Pred pred) {
        CAutoLock hold(&lock_);
        for (T* item : items_) {
            if (pred(item)) return item;
        }
        return nullptr;
    }

    // Any thread. Calls fn for every element in order, under the lock.
    template <class Fn>
    void ForEach(Fn fn) {
        CAutoLock hold(&lock_);
        for (T* item : items_) fn(item);
    }

    // Any thread. Unlinks and destroys every element for which pred is true;
    // returns how many went.
    template <class Pred>
    int RemoveIf(Pred pred) {
        CAutoLock hold(&lock_);
        int removed = 0;
        for (auto it = items_.begin(); it != items_.end();) {
            if (pred(*it)) {
                delete *it;
                it = items_.erase(it);
                ++removed;
            } else {
                ++it;
            }
        }
        count_.store(static_cast<int>(items_.size()));
        return removed;
    }

    CCriticalSection* Lock() { return &lock_; }

protected:
    std::list<T*> items_;
    mutable CCriticalSection lock_;
    std::atomic<int> count_{0};
};

}  // namespace Zorvik
