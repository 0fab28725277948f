#pragma once
// A vector of owned objects with its own critical section. Taking an
// element out of the vector destroys it unless the taker moves it out
// first. Code that walks, searches, inserts into or erases from it holds
// GetLock() through a CAutoLock for the whole operation.

#include "zorvik/base/AutoLock.h"

#include <memory>
#include <vector>

namespace Zorvik {

template <class T>
class CSafePtrVector : public std::vector<std::unique_ptr<T>> {
public:
    CSafePtrVector() = default;
    CSafePtrVector(const CSafePtrVector&) = delete;
    CSafePtrVector& operator=(const CSafePtrVector&) = delete;

    // Any thread.
    int GetCount() const {
        CAutoLock hold(&lock_);
        return static_cast<int>(this->size());
    }

    // Any thread. Appends at the end; the vector owns the item from now on.
    void Add(std::unique_ptr<T> item) {
        CAutoLock hold(&lock_);
        this->push_back(std::move(item));
    }

    CCriticalSection* GetLock() const { return &lock_; }

private:
    mutable CCriticalSection lock_;  // guards the items (the vector this class is)
};

}  // namespace Zorvik
