#pragma once
// Runs the requests the TCP server receives. The server hands every complete
// request to OnRequest (on a reader thread), which gives it straight to a
// parked actor; when none is parked the pool's own thread is woken, makes a
// new actor and hands the packet on. The pool keeps the three actors made at
// start, grows while requests wait and no actor is free, and lets actors
// retire above 30. Every 10 s (by default) it writes its liveness line.
//
// An actor looks the request name up in the handler table, checks that the
// peer may send it, and runs the handler: an empty name is answered "11", an
// unknown one "13", a refused one "51", and a handler that throws "31".

#include "zorvik/NetRequestHandler.h"
#include "zorvik/Thread.h"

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
    // Start-up thread, before Resume: a request with a value longer than
    // this (bytes) is refused with the parameter error before its handler
    // runs, so nothing that size is ever stored; 0: no limit.
    void SetMaxTextValue(size_t bytes) { maxTextValue_ = bytes; }

    // Reader thread (INetRequestHandler).
    void OnRequest(Zorvik::CNetTCPServer& server, Zorvik::CNetPacket& packet) override;

    // Actor threads.
    void Serve(Zorvik::CNetPacket* packet, int actorIndex);
    // A waiting request, taken (status 1), or null.
    Zorvik::CNetPacket* TakeWaiting();
    // Marks the actor parked; false when it should retire instead.
    bool Park(CActor* actor);

    // Any thread.
    int ActorCount() const { return count_.load(); }
    std::string LivenessLine() const;

protected:
    void Run() override;

private:
    CActor* PopIdle();
    CActor* NewActor();
    void WriteLiveness();
    void Reap();

    const CHandlerTable& table_;
    CAccessCheck* access_;
    std::atomic<Zorvik::CPacketList*> packets_{nullptr};
    uint32_t livenessMs_ = 10000;
    size_t maxTextValue_ = 0;
    uint32_t livenessTick_;

    std::mutex mutex_;  // guards actors_, idle_ and nextIndex_
    std::vector<CActor*> actors_;
    std::vector<CActor*> idle_;
    int nextIndex_ = 0;
    size_t retired_ = 0;  // actors that retired and are not reaped yet
    std::atomic<int> count_{0};
    std::atomic<bool> stopping_{false};
};

}  // namespace Service
