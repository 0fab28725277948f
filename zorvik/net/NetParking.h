#pragma once
// Where a parked thread (a reader, a writer, an actor) waits for its next
// job: a count of hand-outs on a futex word (a hand-out made before the
// thread got to its wait is kept). The thread sleeps in the kernel at once
// and never spins or yields; a hand-out costs one wake-up call, and only
// when the thread is asleep.
//
// Post: any thread. Wait, WaitFor: the parked thread (one at a time).

#include <atomic>

namespace Zorvik {

class CNetParking {
public:
    void Post();
    void Wait();
    // False when nothing was posted within ms.
    bool WaitFor(int ms);

private:
    // Takes one hand-out when there is one.
    bool TryTake();
    // Sleeps while nothing is posted, at most timeoutMs (-1: no limit).
    void Sleep(int timeoutMs);

    std::atomic<int> posted_{0};
    std::atomic<int> sleepers_{0};
};

}  // namespace Zorvik
