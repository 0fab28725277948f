#pragma once
// Follows one connection from the thread that has just answered a request
// of it: when the peer sends its next request soon (a client waiting for
// each answer before it sends again), that thread reads the frame itself and
// runs it, instead of the connection's worker waking up, reading it and
// handing it to another thread. Only a frame that is there whole is taken;
// anything else (a frame still arriving, a block to skip, the peer's close)
// is left to the worker and the readers.
//
// While it follows, the follower holds the connection (Reading, being
// read), so the worker does not read it too; it gives it back (idle and
// watched) when it stops. One thread uses a follower.

#include <chrono>
#include <functional>
#include <memory>

namespace Zorvik {

class CNetContext;
class CNetNudge;
class CNetPacket;
class CNetServerCore;
class CNetTCPServer;

class CNetFollower {
public:
    CNetFollower(CNetTCPServer& server, std::shared_ptr<CNetContext> context);
    // Gives the connection back when it is still held.
    ~CNetFollower();

    CNetFollower(const CNetFollower&) = delete;
    CNetFollower& operator=(const CNetFollower&) = delete;

    // Waits for the connection's next frame: keeps looking for `spin` (a
    // peer that sends at once finds this thread still awake), then sleeps on
    // the socket and on `nudge` (may be null) until `watch` has passed since
    // the call. `otherWork` is asked between looks and whenever the nudge
    // wakes the thread; true ends the wait. Whoever queues work for this
    // thread nudges it: nothing else is looked for while it sleeps. The
    // frame as a packet of the server's list at status AtActor (the caller
    // runs it and answers it), or null: the connection has been given back.
    CNetPacket* Next(std::chrono::microseconds spin, std::chrono::microseconds watch,
                     const std::function<bool()>& otherWork, CNetNudge* nudge = nullptr);

private:
    enum class Look { Frame, Nothing, Stop };
    // Takes the connection when it is idle with nothing partly read.
    bool Hold();
    void GiveBack(int result);
    // Whether the next frame is there whole (read into `packet`), not yet
    // there, or not for the follower to read.
    Look LookOnce(CNetPacket*& packet);

    CNetServerCore& server_;
    std::shared_ptr<CNetContext> context_;
    bool held_ = false;
};

}  // namespace Zorvik
