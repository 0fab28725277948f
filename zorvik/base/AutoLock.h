#pragma once
// Holds a critical section for the length of a scope, so that every return
// and every exception path of a locked operation leaves it again.

#include "zorvik/base/CriticalSection.h"

namespace Zorvik {

class CAutoLock {
public:
    // Enters section unless it is null.
    explicit CAutoLock(CCriticalSection* section) : section_(section) {
        if (section_ != nullptr) section_->Enter();
    }
    ~CAutoLock() { Release(); }

    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

    // Leaves the section early (when one is held) and returns it; the
    // destructor then has nothing left to do.
    CCriticalSection* Release() {
        CCriticalSection* held = section_;
        section_ = nullptr;
        if (held != nullptr) held->Leave();
        return held;
    }

private:
    CCriticalSection* section_;
};

}  // namespace Zorvik
