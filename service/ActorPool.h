#pragma once
// Runs the requests the TCP server receives. The server hands every complete
// request to OnRequest (on a reader thread), which wakes a parked actor to
// take it; when none is parked the pool's own thread is woken and makes a new
// actor (at most one a pass). Busy actors go on with waiting requests
// themselves. The pool keeps the three actors made at start, grows while
// requests wait and no actor is free, and lets an actor retire when it has
// been parked for a while (10 s by default) and the pool holds more than 30,
// so a steady load keeps a steady set of actors: the actor parked last is
// woken first, and the ones a load no longer needs stay parked. Every 10 s (by default) the pool writes its liveness
// line; with no request in flight its thread rests until that line is due.
//
// An actor looks the request name up in the handler table, checks that the
// peer may send it, and runs the handler: an empty name is answered "11", an
// unknown one "13", a refused one "51", and a handler that throws "31".

#include "zorvik/net/NetRequestHandler.h"
#include "zorvik/base/Thread.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Zorvik {
class CNetPacket;
class CPacketList;
}  // namespace Zorvik

namespace Service {

class CAccessCheck;
class CActor;
class CHandlerTable;

class CActorPool : public Zorvik::CThread, public Zorvik::INetRequestHandler {
public:
    static constexpr int kStartActors = 3;
    static constexpr int kMaxParked = 30;
    static constexpr uint32_t kRetireIdleMs = 10000;

    // table must outlive the pool; access may be null (no check).
    CActorPool(const CHandlerTable& table, CAccessCheck* access);
    ~CActorPool() override;

    // Start-up thread: the three first actors (indexes 0, 1, 2), parked.
    bool Start();
    // Shut-down thread, after the server no longer hands in requests: stops
    // the pool's thread and every actor.
    void StopAll();
    // Start-up thread: the server's packet list, where requests wait.
    void SetPacketList(Zorvik::CPacketList* packets) { packets_.store(packets); }
    // Start-up thread, before Resume.
    void SetLivenessInterval(uint32_t ms) { livenessMs_ = ms; }
    // Start-up thread (tests): how long a parked actor waits before it may
    // retire.
    void SetRetireIdle(uint32_t ms) { retireIdleMs_ = ms; }
    // Start-up thread, before Resume: a request with a value longer than
    // this (bytes) is refused with the parameter error before its handler
    // runs, so nothing that size is ever stored; 0: no limit.
    void SetMaxTextValue(size_t bytes) { maxTextValue_ = bytes; }

    // Reader thread (INetRequestHandler).
    void OnRequest(Zorvik::CNetTCPServer& server, Zorvik::CNetPacket& packet) override;

    // Actor threads. Runs the request and sends its answer (see
    // CNetPacket::DeliverAnswer): a packet of the server's list is gone
    // afterwards.
    void Serve(Zorvik::CNetPacket* packet, int actorIndex);
    // A waiting request, taken (status AtActor) for actor, or null.
    Zorvik::CNetPacket* TakeWaiting(CActor* actor);
    // Parks the actor until it is handed work (true), or until it retires or
    // the pool stops (false).
    bool Park(CActor* actor);

    // Any thread.
    int ActorCount() const { return count_.load(); }
    int ParkedCount();
    std::string LivenessLine() const;

protected:
    void Run() override;

private:
    // Wakes the actor parked longest (starting it the first time); false
    // when none is parked.
    bool HandOut();
    CActor* NewActor();
    void WriteLiveness();
    void Reap();
    // With nothing in flight: no pass until the next liveness line is due.
    void Rest();

    const CHandlerTable& table_;
    CAccessCheck* access_;
    std::atomic<Zorvik::CPacketList*> packets_{nullptr};
    uint32_t livenessMs_ = 10000;
    size_t maxTextValue_ = 0;
    uint32_t livenessTick_;
    uint32_t retireIdleMs_ = kRetireIdleMs;
    uint32_t grownTick_ = 0;

    // Guards actors_, idle_, nextIndex_, retired_ and every actor's parking.
    std::mutex mutex_;
    std::vector<CActor*> actors_;
    std::vector<CActor*> idle_;  // parked actors, the last parked at the back
    int nextIndex_ = 0;
    int coming_ = 0;      // actors woken (or started) that have not looked for a request yet
    size_t retired_ = 0;  // actors that retired and are not reaped yet
    std::atomic<int> count_{0};
    std::atomic<bool> stopping_{false};
    // The pool's pass may rest past its interval: a request that finds no
    // parked actor wakes it.
    std::atomic<bool> resting_{true};
};

}  // namespace Service
