#pragma once
// Where a parked reader or writer waits for its next job: a count of
// hand-outs (a hand-out made before the thread got to its wait is kept). A
// plain condition wait: the thread sleeps in the kernel at once and never
// spins or yields while it waits.
//
// Post: any thread. Wait, WaitFor: the parked thread.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Zorvik {

class CNetParking {
public:
    void Post() {
        {
            std::lock_guard<std::mutex> hold(Lock_);
            ++Posted_;
        }
        Changed_.notify_one();
    }
    void Wait() {
        std::unique_lock<std::mutex> hold(Lock_);
        Changed_.wait(hold, [this] { return Posted_ > 0; });
        --Posted_;
    }
    // False when nothing was posted within ms.
    bool WaitFor(int ms) {
        std::unique_lock<std::mutex> hold(Lock_);
        if (!Changed_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return Posted_ > 0; })) return false;
        --Posted_;
        return true;
    }

private:
    std::mutex Lock_;
    std::condition_variable Changed_;
    int Posted_ = 0;
};

}  // namespace Zorvik
