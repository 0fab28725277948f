#pragma once
// One accepted connection of the TCP server, with its state machine:
//
//   0 new -> 2 idle (watched by a worker) -> 3 readable -> 4 being read
//   -> 2 idle ... ; 5 close requested ; 6 closed (final)
//
// The connection object, not the socket number, is what every user of the
// connection holds (packets waiting for their answer, an online user's alarm
// push): the number is closed only when the last holder lets go, so it can
// never be reused under a late answer. A closed connection is shut down, so
// later sends fail at once, and every frame is written whole under the
// connection's send lock.

#include "zorvik/Socket.h"

#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>

namespace Zorvik {

class CNetWakeup;

class CNetContext : public CSocket {
public:
    enum State {
        kNew = 0,
        kIdle = 2,
        kReadable = 3,
        kReading = 4,
        kCloseRequested = 5,
        kClosed = 6,
    };

    // Adopts the accepted socket (linger on, 0 s: closing resets).
    CNetContext(int socket, std::string peerIP);
    // Closes the socket.
    ~CNetContext() override;

    // Any thread; every change is one atomic step. Sets the state unless it
    // is already closed.
    void SetState(int state);
    // Any thread. Sets `to` only when the state is `from`; true when it did.
    bool ChangeState(int from, int to);
    int GetState() const;

    // Any thread. Asks the watching worker to close the connection (state 5
    // unless closed) and wakes it.
    void RequestClose();
    // Worker thread: marks the connection shut down (no more sends) and
    // shuts the socket down, both ways or (after the peer's orderly close,
    // so an answer to its last request can still go out) for reading only.
    void Shutdown(bool bothWays);
    bool IsShutDown() const;

    // Any thread. Writes one whole frame under the send lock. A failed or
    // cut-short send shuts the connection down and requests its close (its
    // byte stream is out of step). Returns the bytes sent or
    // kConnectionFailure (also when the connection is shut down already).
    int SendFrame(const std::string& frame, int limitMs = kTimeLimitMs);

    // Reader thread: the receive rule on this connection; never closes the
    // socket (the worker does, see above).
    int Receive(size_t n, std::string& out, int limitMs);

    const std::string& GetPeerIP() const { return PeerIP_; }
    time_t GetConnectTime() const { return ConnectTime_; }
    const tm& GetConnectLocalTime() const { return ConnectLocalTime_; }

    // The worker watching the connection; set by the worker.
    void SetWakeup(std::shared_ptr<CNetWakeup> wakeup);
    void WakeWorker();
    // Reader thread, after putting the connection back to idle: the worker
    // watches it for data again.
    void WatchAgain();

    std::atomic<bool> Taken{false};
    std::atomic<int> ReaderId{-1};
    std::atomic<int> WorkerId{-1};

private:
    std::string PeerIP_;
    time_t ConnectTime_;
    tm ConnectLocalTime_{};

    std::atomic<int> State_{kNew};

    mutable std::mutex SendLock_;
    bool ShutDown_ = false;  // under SendLock_

    std::mutex WakeupLock_;
    std::shared_ptr<CNetWakeup> Wakeup_;
};

}  // namespace Zorvik
