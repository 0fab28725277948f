#pragma once
// Runs the requests the TCP server receives. The server hands every complete
// request to OnRequest (on a reader thread), which wakes a parked actor to
// take it; when none is parked the pool's own thread is woken and makes a new
// actor (at most one a pass). Busy actors go on with waiting requests
// themselves. The pool keeps the three actors made at start, grows while
// requests wait and no actor is free (at once up to one actor a processor,
// beyond that only for a request that has waited a whole pass), and lets an
// actor retire when it has been parked for a while (10 s by default) and the
// pool holds more than 30, so a steady load keeps a steady set of actors:
// the actor parked last is woken first, and the ones a load no longer needs
// stay parked. Every 10 s (by default) the pool writes its liveness line;
// with no request in flight its thread rests until that line is due.
//
// An actor looks the request name up in the handler table, checks that the
// peer may send it, and runs the handler: an empty name is answered "11", an
// unknown one "13", a refused one "51", and a handler that throws "31".
//
// An actor that has answered a request and finds nothing waiting follows
// that connection a short while (Follow): a client that sends its next
// request as soon as it has the answer is served by the same thread, with
// no hand-off. A request that finds no parked actor stops a follower at
// once, so requests never wait while actors sleep on connections.

#include "zorvik/net/NetRequestHandler.h"
#include "zorvik/base/ShortLock.h"
#include "zorvik/base/Thread.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Zorvik {
class CNetAnswerCork;
class CNetContext;
class CNetPacket;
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
    // A client that sends its next request as soon as it has an answer does
    // so within a few dozen microseconds here; one that takes longer than a
    // millisecond is not kept waiting for by an actor.
    static constexpr int kFollowSpinUs = 20;
    static constexpr int kFollowWatchUs = 1000;

    // table must outlive the pool; access may be null (no check).
    CActorPool(const CHandlerTable& table, CAccessCheck* access);
    ~CActorPool() override;

    // Start-up thread: the three first actors (indexes 0, 1, 2), parked.
    bool Start();
    // Shut-down thread, after the server no longer hands in requests: stops
    // the pool's thread and every actor.
    void StopAll();
    // Start-up thread: the server whose requests the actors take, and whose
    // connections an actor may follow (see Follow).
    void SetServer(Zorvik::CNetTCPServer* server) { server_.store(server); }
    // Start-up thread: how long an actor with nothing else to do watches
    // the connection it has just answered for its next request, awake for
    // `spin`, then asleep on the socket up to `watch`; watch 0: never.
    void SetFollow(std::chrono::microseconds spin, std::chrono::microseconds watch) {
        followSpin_ = spin;
        followWatch_ = watch;
    }
    // Start-up thread, before Resume.
    void SetLivenessInterval(uint32_t ms) { livenessMs_ = ms; }
    // Start-up thread (tests): how long a parked actor waits before it may
    // retire.
    void SetRetireIdle(uint32_t ms) { retireIdleMs_ = ms; }
    // Start-up thread (tests): below how many actors the pool grows for a
    // request that has not waited a whole pass (default: one a processor).
    void SetEagerActors(int actors) { eagerActors_ = actors; }
    // Start-up thread, before Resume: a request with a value longer than
    // this (bytes) is refused with the parameter error before its handler
    // runs, so nothing that size is ever stored; 0: no limit.
    void SetMaxTextValue(size_t bytes) { maxTextValue_ = bytes; }

    // Reader thread (INetRequestHandler).
    void OnRequest(Zorvik::CNetTCPServer& server, Zorvik::CNetPacket& packet) override;
    // Any thread (INetRequestHandler): requests that waited for their
    // connections to drain are New again.
    void OnRequestsResumed(Zorvik::CNetTCPServer& server, int count) override;

    // Actor threads. Runs the request and sends its answer (see
    // CNetPacket::DeliverAnswer): a packet of the server's list is gone
    // afterwards. With `cork`, the answer may wait for the answers to the
    // connection's requests read behind it; the caller releases the cork
    // before it turns to other work.
    void Serve(Zorvik::CNetPacket* packet, int actorIndex, Zorvik::CNetAnswerCork* cork = nullptr);
    // A waiting request, taken (status AtActor) for actor, or null.
    Zorvik::CNetPacket* TakeWaiting(CActor* actor);
    // Actor thread, after a request of `connection`: runs the connection's
    // next requests as long as the peer sends each one within the follow
    // watch of the last answer (a client waiting for every answer), so they
    // need no other thread; stops when a request waits that no parked actor
    // can take.
    void Follow(CActor* actor, const std::shared_ptr<Zorvik::CNetContext>& connection);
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
    // Stops one following actor (the one that began following last), so it
    // takes a waiting request; false when none follows.
    bool NudgeFollower();
    CActor* NewActor();
    // Under mutex_, after every change of idle_.
    void IdleChangedLocked() { parkedCount_.store(static_cast<int>(idle_.size())); }
    void WriteLiveness();
    void Reap();
    // With nothing in flight: no pass until the next liveness line is due.
    void Rest();

    const CHandlerTable& table_;
    CAccessCheck* access_;
    // Below this many actors the pool grows without waiting a pass.
    int eagerActors_;
    std::atomic<Zorvik::CNetTCPServer*> server_{nullptr};
    std::chrono::microseconds followSpin_{kFollowSpinUs};
    std::chrono::microseconds followWatch_{kFollowWatchUs};
    uint32_t livenessMs_ = 10000;
    size_t maxTextValue_ = 0;
    uint32_t livenessTick_;
    uint32_t retireIdleMs_ = kRetireIdleMs;
    uint32_t grownTick_ = 0;

    // Guards actors_, idle_, following_, nextIndex_, retired_ and every
    // actor's parking. idle_ and following_ point into actors_, which owns
    // the actors.
    Zorvik::CShortLock mutex_;
    std::vector<std::unique_ptr<CActor>> actors_;
    std::vector<CActor*> idle_;       // parked actors, the last parked at the back
    std::vector<CActor*> following_;  // actors following a connection, not nudged yet
    int nextIndex_ = 0;
    int coming_ = 0;      // actors woken (or started) that have not looked for a request yet
    size_t retired_ = 0;  // actors that retired and are not reaped yet
    std::atomic<int> count_{0};
    std::atomic<int> parkedCount_{0};  // idle_.size(), for looks without the lock
    std::atomic<bool> stopping_{false};
    // The pool's pass may rest past its interval: a request that finds no
    // parked actor wakes it.
    std::atomic<bool> resting_{true};
};

}  // namespace Service
