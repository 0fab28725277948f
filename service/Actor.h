#pragma once
// One actor: a thread that runs requests handed to it by the actor pool. It
// serves its packet, then any request still waiting, then parks until the
// pool (or a reader thread through the pool) hands it the next one. Above 30
// actors it retires instead of parking.

#include "zorvik/Thread.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Zorvik {
class CNetPacket;
}

namespace Service {

class CActorPool;

class CActor : public Zorvik::CThread {
public:
    CActor(CActorPool* pool, int index);
    ~CActor() override;

    // Pool or reader thread: a request waits; the parked actor goes and
    // takes it from the packet list.
    // Starts the thread on its first call.
    void Notify();
    // Shut-down thread: ends the actor's loop (then CThread::Stop).
    void Quit();

protected:
    void Run() override;

private:
    // Own thread: parks until Notify or Quit.
    void WaitForWork();

    CActorPool* pool_;
    std::mutex mutex_;
    std::condition_variable work_;
    bool notified_ = false;
    bool quit_ = false;
    std::atomic<bool> started_{false};
};

}  // namespace Service
