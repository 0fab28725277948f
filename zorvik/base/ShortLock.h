#pragma once
// A lock for data that is held a few dozen instructions at a time by many
// threads (the server's packet list, the pools' parked lists). A thread that
// finds it taken spins a little in user space before it sleeps in the
// kernel: with holds this short the lock is nearly always free again by
// then, so contention costs no system call and no wake-up. It never yields.
//
// Any thread; not recursive. Works with std::lock_guard and std::unique_lock.

#include <pthread.h>

namespace Zorvik {

class CShortLock {
public:
    CShortLock() {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
        pthread_mutex_init(&mutex_, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~CShortLock() { pthread_mutex_destroy(&mutex_); }
    CShortLock(const CShortLock&) = delete;
    CShortLock& operator=(const CShortLock&) = delete;

    void lock() { pthread_mutex_lock(&mutex_); }
    void unlock() { pthread_mutex_unlock(&mutex_); }
    bool try_lock() { return pthread_mutex_trylock(&mutex_) == 0; }

private:
    pthread_mutex_t mutex_;
};

}  // namespace Zorvik
