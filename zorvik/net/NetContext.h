#pragma once
// One accepted connection of the TCP server, with its state machine:
//
//   0 new -> 2 idle (watched by a worker) -> 3 readable -> 4 being read
//   -> 2 idle ... ; 5 close requested ; 6 closed (final)
//   4 being read -> 7 draining (the peer closed its side: every request
//   read is answered and sent, then the connection closes normally) -> 6
//
// The connection object, not the socket number, is what every user of the
// connection holds (packets waiting for their answer, an online user's alarm
// push): the number is closed only when the last holder lets go, so it can
// never be reused under a late answer. A closed connection is shut down, so
// later sends fail at once, and every frame is written whole under the
// connection's send lock.

#include "zorvik/net/FrameReader.h"
#include "zorvik/net/NetAnswerBudget.h"
#include "zorvik/net/NetOutbox.h"
#include "zorvik/net/Socket.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace Zorvik {

class CNetWakeup;

class CNetContext : public CSocket, public std::enable_shared_from_this<CNetContext> {
public:
    using Clock = std::chrono::steady_clock;

    // Requests read and not yet answered past which the connection is not
    // read until it drains (the bytes it may hold waiting are its share of
    // the server's answer budget).
    static constexpr int kMaxPendingAnswers = 4;
    // The socket's own send buffer (the kernel doubles it).
    static constexpr size_t kSocketSendBuffer = 128u << 10;
    // A frame that would make the outbox larger closes the connection.
    static constexpr size_t kMaxOutboxBytes = 16u << 20;

    // Where a connection is in its life (the numbers are kept from the
    // earlier int states; 1 was never used).
    enum class State {
        New = 0,
        Idle = 2,            // watched by its worker
        Readable = 3,        // queued for a reader
        Reading = 4,         // held by whoever reads it
        CloseRequested = 5,  // its worker is to close it
        Closed = 6,
        Draining = 7,  // the peer closed its side; answers still owed go out
    };

    // Adopts the accepted socket (linger on, 0 s: closing resets).
    CNetContext(int socket, std::string peerIP);
    // Closes the socket.
    ~CNetContext() override;

    // Any thread; every change is one atomic step. Sets the state unless it
    // is already closed.
    void SetState(State state);
    // Any thread. Sets `to` only when the state is `from`; true when it did.
    bool ChangeState(State from, State to);
    State GetState() const;

    // Any thread. Asks the watching worker to close the connection (CloseRequested
    // unless closed) and wakes it.
    void RequestClose();
    // Worker thread: marks the connection shut down (no more sends) and
    // shuts the socket down both ways.
    void Shutdown();
    bool IsShutDown() const;
    // Any thread, out of the connection's send lock: shuts the connection
    // down as after a failed send (its worker closes it) to free what it
    // holds, for the answer budget; the bytes freed (0: it was shut down
    // already). Its requests not yet run are dropped (Abandoned): its peer
    // does not take answers.
    size_t GiveUp();
    bool Abandoned() const { return abandoned_.load(); }
    // The packet list, for a request about to run: false when it is to wait
    // (MayRun, or a pipelining connection with no place free); `pipelined`:
    // it took a place, given back with EndRun.
    bool StartRun(bool& pipelined);
    void EndRun(bool pipelined);
    // Worker thread, when a draining connection is done: the close that
    // follows sends what the socket holds and then ends the connection
    // normally instead of resetting it.
    void PrepareNormalClose();
    // Any thread: draining, with every request answered and sent.
    bool Drained() const;

    // Worker pool thread, before the connection is watched: the server's
    // account of unsent answers (without one the connection may hold
    // CNetAnswerBudget::kDefaultPerConnection and no total applies).
    void SetBudget(std::shared_ptr<CNetAnswerBudget> budget) { budget_ = std::move(budget); }

    // Any thread. Queues one whole frame behind those waiting; the socket
    // takes what it can at once, the worker sends the rest. The frame must be
    // taken within `limitMs` of reaching the head of the queue, or the
    // connection closes. A failed send, or an outbox over kMaxOutboxBytes,
    // shuts the connection down and requests its close, as does a frame the
    // answer budget has no room for. Returns the frame's size or
    // kConnectionFailure (also when the connection is shut down).
    int SendFrame(std::string frame, int limitMs = kTimeLimitMs);
    // Any thread. SendFrame, but only when the send lock is free and no
    // frame waits before this one; the frame is left untouched when Busy,
    // and keeps its buffer when the socket took it whole (the caller builds
    // its next frame there). What the socket does not take at once waits in
    // the outbox as with SendFrame. MoreFollows: the caller sends again at
    // once or calls PushHeld (see CNetAnswerCork).
    enum class TrySend { Sent, Busy, Failed };
    TrySend TrySendFrame(std::string& frame, int limitMs = kTimeLimitMs, SendFlow flow = SendFlow::Push);
    // Any thread: bytes a MoreFollows send left in the kernel leave now.
    void PushHeld();
    // Worker thread: sends what waits as far as the socket takes it.
    // kConnectionFailure when the connection failed (it is shut down).
    long FlushOutbox();
    // Bytes waiting to be sent.
    size_t WaitingBytes() const { return waitingBytes_.load(); }
    // When the head of the outbox is late; none when nothing waits.
    std::optional<Clock::time_point> SendDeadline() const;

    // Reader thread: the frame reader that keeps a frame arriving in pieces.
    CFrameReader& Incoming(const FrameLimits& limits);
    // Whoever may read the connection (its reader, or its worker while it
    // is idle): true when a frame is partly read.
    bool HasPartialFrame() const { return incoming_ && !incoming_->Idle(); }
    // The reader, when the peer closed its side: a frame partly read can
    // never be completed.
    void DropPartialFrame() { incoming_.reset(); }
    // Reader thread: when the partial frame it holds expires (none: nothing
    // partial). Worker: whether that time has passed.
    void SetReadDeadline(std::optional<Clock::time_point> deadline);
    bool ReadIsLate(Clock::time_point now) const;

    // A packet of this connection was made / deleted (any thread).
    void AnswerOpened() { ++pendingAnswers_; }
    void AnswerClosed();
    int PendingAnswers() const { return pendingAnswers_.load(); }
    // True when the connection has as much waiting as it may.
    bool AtSendBound() const;
    // False while a request of the connection runs, while it holds more
    // unsent bytes than its share, or holds any while the server's budget
    // is spent: its requests wait. (Always true outside a server.)
    bool MayRun() const;
    // Requests of the connection handed out to run and not yet answered
    // (the packet list keeps the count).
    std::atomic<int> Running{0};
    // When its peer last took bytes (or bytes began to wait).
    Clock::time_point LastProgress() const { return Clock::time_point(Clock::duration(lastProgress_.load())); }
    // Requests of the connection waiting for it to drain (the packet list
    // keeps the count).
    std::atomic<int> Deferred{0};
    // Any thread, after the connection came to hold less (or closed), out
    // of its send lock: requests that waited for it (or, with the budget no
    // longer spent, for any connection) go on.
    void ResumeWaitingRequests();
    // Reader thread, at the bound: holds the connection (not read until it
    // drains). False when it drained meanwhile and is not held.
    bool Hold();
    bool IsHeld() const { return held_.load(); }

    const std::string& GetPeerIP() const { return peerIP_; }
    time_t GetConnectTime() const { return connectTime_; }
    const tm& GetConnectLocalTime() const { return connectLocalTime_; }

    // The worker watching the connection; set by the worker.
    void SetWakeup(std::shared_ptr<CNetWakeup> wakeup);
    void WakeWorker();
    // Any thread, after a change of the state, the hold or the outbox: the
    // worker watches the connection for data when it is idle and not held,
    // and for room to send when bytes wait. Arming again reports what is
    // there already; `force` false skips it when the events stay the same
    // (for a caller that has just emptied the socket: what comes later is
    // reported as it comes).
    void Arm(bool force = true);
    // Reader thread, after putting the connection back to idle; `drained`:
    // the caller's last receive emptied the socket.
    void WatchAgain(bool drained = false) { Arm(!drained); }

    std::atomic<bool> Taken{false};
    std::atomic<int> ReaderId{-1};
    std::atomic<int> WorkerId{-1};
    // Counted among the connections of its peer address (by the server).
    std::atomic<bool> AddressCounted{false};

private:
    std::string peerIP_;
    time_t connectTime_;
    tm connectLocalTime_{};

    std::atomic<State> state_{State::New};

    void FailLocked();
    // Under sendLock_: SendFrame's work; true when bytes wait in the outbox.
    // `excess`: how far the frame took the budget past its total.
    int SendFrameLocked(std::string& frame, int limitMs, bool& waiting, size_t& excess, SendFlow flow = SendFlow::Push);
    // Under sendLock_: the bytes waiting, also in the budget.
    void SetWaitingLocked(size_t bytes);
    // After a send, out of the lock: a frame over the budget makes room or
    // closes the connection.
    int AfterSend(int sent, size_t excess);
    size_t Share() const;
    void ReleaseHold();
    std::shared_ptr<CNetWakeup> GetWakeup();

    mutable std::mutex sendLock_;
    bool shutDown_ = false;  // under sendLock_
    CNetOutbox outbox_;      // under sendLock_
    std::atomic<size_t> waitingBytes_{0};
    std::shared_ptr<CNetAnswerBudget> budget_;
    std::atomic<bool> abandoned_{false};
    std::atomic<int64_t> lastProgress_{0};  // steady clock ticks: the peer last took bytes

    std::atomic<int> pendingAnswers_{0};
    std::atomic<bool> held_{false};
    std::unique_ptr<CFrameReader> incoming_;
    std::atomic<int64_t> readDeadline_{0};  // steady clock ticks; 0: none

    std::mutex wakeupLock_;
    std::shared_ptr<CNetWakeup> wakeup_;
    std::mutex armLock_;
    uint32_t armed_;  // under armLock_: the events the connection is armed for
};

}  // namespace Zorvik
