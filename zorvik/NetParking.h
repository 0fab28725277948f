#pragma once
// Where a parked reader or writer waits for its next job: a count of
// hand-outs (a hand-out made before the thread got to its wait is kept).
// The standard semaphore tries a few yields before it sleeps in the kernel,
// which spares a full sleep and wake-up when the next job follows at once.
//
// Post: any thread. Wait: the parked thread.

#include <semaphore>

namespace Zorvik {

class CNetParking {
public:
    void Post() { Posted_.release(); }
    void Wait() { Posted_.acquire(); }

private:
    std::counting_semaphore<> Posted_{0};
};

}  // namespace Zorvik
