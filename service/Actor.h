#pragma once
// One actor: a thread that runs requests handed to it by the actor pool. It
// serves its packet, then any request still waiting, then parks in the pool
// until the pool (or a reader thread through the pool) hands it the next one.
// An actor parked for a while when the pool holds more than 30 retires.
//
// Where an actor is parked, and whether it was handed work, is kept by the
// pool under the pool's lock (see CActorPool::Park): an actor is in the
// pool's parked list at most once, and never after it has retired.

#include "zorvik/net/NetAnswerCork.h"
#include "zorvik/net/NetNudge.h"
#include "zorvik/net/NetParking.h"
#include "zorvik/base/Thread.h"

#include <atomic>

namespace Service {

class CActorPool;

class CActor : public Zorvik::CThread {
public:
    CActor(CActorPool* pool, int index);
    // Any thread but its own, once it has left the pool (StopAll, Reap).
    ~CActor() override;

protected:
    void Run() override;

private:
    friend class CActorPool;
    CActorPool* pool_;
    // Where it waits while parked; posted when it is handed work (or the
    // pool stops).
    Zorvik::CNetParking work_;
    // Wakes it while it follows a connection, when a request waits that no
    // parked actor can take (or the pool stops); nudged_ is set first.
    Zorvik::CNetNudge nudge_;
    std::atomic<bool> nudged_{false};
    // Answers of a burst its run holds back; released before it turns to
    // another connection, follows one or parks.
    Zorvik::CNetAnswerCork cork_;
    // The rest under the pool's lock.
    bool parked_ = false;   // in the pool's parked list, waiting for work
    bool started_ = false;  // its thread was started
    bool coming_ = false;   // woken for a request it has not looked for yet
};

}  // namespace Service
