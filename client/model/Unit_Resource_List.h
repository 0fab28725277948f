#pragma once
// The shape every resource list shares: an ordered list that owns its items
// (removing an item frees it, so a caller must not use it afterwards) with a
// lock of its own. A list operation exchanges with the service first and
// takes the lock only to apply the answer, so the window events that run
// while a request waits find every list whole. The lock is re-entrant, and
// while a thread holds one its message pump does not run (TZorvikListLock):
// a caller that sends a request under a list lock blocks the windows rather
// than let them into the list.
//
// Any thread; an item pointer stays valid until the item is removed.

#include "client/lib/ZorvikListLock.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Client {

template <class TItem>
class TResourceList {
public:
    TResourceList() = default;
    TResourceList(const TResourceList&) = delete;
    TResourceList& operator=(const TResourceList&) = delete;
    virtual ~TResourceList() = default;

    void Lock() { lock_.lock(); }
    void Unlock() { lock_.unlock(); }
    Lib::TZorvikListLock& Mutex() { return lock_; }

    void Clear() {
        std::lock_guard guard(lock_);
        while (!items_.empty()) items_.pop_back();
    }
    int Count() {
        std::lock_guard guard(lock_);
        return int(items_.size());
    }
    // The item at index (from 0); null outside the list.
    TItem* Items(int index) {
        std::lock_guard guard(lock_);
        return index >= 0 && index < int(items_.size()) ? items_[index].get() : nullptr;
    }
    // Appends item; the list owns it from now on. Returns it.
    TItem* Append(std::unique_ptr<TItem> item) {
        std::lock_guard guard(lock_);
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    // Removes and frees item; false when it is not in the list.
    bool Remove(TItem* item) {
        std::lock_guard guard(lock_);
        auto at = std::find_if(items_.begin(), items_.end(), [&](auto& p) { return p.get() == item; });
        if (at == items_.end()) return false;
        items_.erase(at);
        return true;
    }
    // The first item in list order that matches; null when none.
    TItem* FindFirst(const std::function<bool(const TItem&)>& match) {
        std::lock_guard guard(lock_);
        for (auto& item : items_)
            if (match(*item)) return item.get();
        return nullptr;
    }
    // Calls visit for every item in order, under the lock.
    void ForEach(const std::function<void(TItem&)>& visit) {
        std::lock_guard guard(lock_);
        for (auto& item : items_) visit(*item);
    }
    // Removes (and frees), from the last to the first, every item that matches.
    void RemoveIf(const std::function<bool(const TItem&)>& match) {
        std::lock_guard guard(lock_);
        for (size_t i = items_.size(); i-- > 0;)
            if (match(*items_[i])) items_.erase(items_.begin() + i);
    }

protected:
    std::vector<std::unique_ptr<TItem>>& Raw() { return items_; }

private:
    Lib::TZorvikListLock lock_;
    std::vector<std::unique_ptr<TItem>> items_;
};

}  // namespace Client
