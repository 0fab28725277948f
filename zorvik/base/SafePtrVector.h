#pragma once
// A vector of pointers with its own critical section. It does not own what
// its pointers point to: its users free their elements. Code that walks,
// searches, inserts into or erases from it holds GetLock() through a
// CAutoLock for the whole operation.

#include "zorvik/base/AutoLock.h"

#include <vector>

namespace Zorvik {

template <class T>
class CSafePtrVector : public std::vector<T*> {
public:
    CSafePtrVector() = default;
    CSafePtrVector(const CSafePtrVector&) = delete;
    CSafePtrVector& operator=(const CSafePtrVector&) = delete;

    // Any thread.
    int GetCount() const {
        CAutoLock hold(&lock_);
        return static_cast<int>(this->size());
    }

    // Any thread. Appends at the end.
    void Add(T* item) {
        CAutoLock hold(&lock_);
        this->push_back(item);
    }

    CCriticalSection* GetLock() const { return &lock_; }

private:
    mutable CCriticalSection lock_;  // guards the items (the vector this class is)
};

}  // namespace Zorvik
