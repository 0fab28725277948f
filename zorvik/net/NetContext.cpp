/*
 * Carries one connection's state changes, its outgoing frames and the decision when its requests
 * may be read and run. A frame enters through SendFrame or TrySendFrame and passes the outbox
 * under sendLock_; what stays there is mirrored in waitingBytes_ and in the shared budget, and Arm
 * then has the worker watch for room to send, which FlushOutbox uses. When bytes leave or an
 * answer closes, a hold may end and waiting requests may go on. MakeRoom, Resume and Arm are
 * called only after sendLock_ is released, since GiveUp takes that lock itself.
 */
#include "zorvik/net/NetContext.h"

#include "zorvik/net/NetWakeup.h"

#include <sys/epoll.h>
#include <sys/socket.h>

namespace Zorvik {

CNetContext::CNetContext(int socket, std::string peerIP)
    : CSocket(socket), peerIP_(std::move(peerIP)), connectTime_(std::time(nullptr)), armed_(EPOLLIN | EPOLLRDHUP) {
    localtime_r(&connectTime_, &connectLocalTime_);
    // A fixed send buffer instead of one the kernel grows to megabytes: a
    // peer that does not read is held at its bound after a few hundred
    // answers, not thousands. (The outbox takes what the socket does not.)
    int bytes = static_cast<int>(kSocketSendBuffer);
    if (IsValid()) ::setsockopt(socket_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

CNetContext::~CNetContext() { Close(); }

void CNetContext::SetState(State state) {
    State current = state_.load();
    // A failed exchange reloads `current`, so Closed is tested again before each retry and a close
    // made meanwhile is not overwritten.
    while (current != State::Closed && !state_.compare_exchange_weak(current, state)) {
    }
}

bool CNetContext::ChangeState(State from, State to) {
    if (from == State::Closed) return false;
    return state_.compare_exchange_strong(from, to);
}

CNetContext::State CNetContext::GetState() const { return state_.load(); }

void CNetContext::RequestClose() {
    SetState(State::CloseRequested);
    WakeWorker();
}

void CNetContext::Shutdown() {
    std::lock_guard<std::mutex> hold(sendLock_);
    if (!IsValid()) return;
    ::shutdown(socket_, SHUT_RDWR);
    shutDown_ = true;
    // Emptying the outbox and reporting zero under the same lock gives the bytes back to the
    // budget; otherwise they would count against the other connections.
    outbox_.Clear();
    SetWaitingLocked(0);
}

bool CNetContext::IsShutDown() const {
    std::lock_guard<std::mutex> hold(sendLock_);
    return shutDown_;
}

void CNetContext::PrepareNormalClose() {
    linger off{0, 0};
    if (IsValid()) ::setsockopt(socket_, SOL_SOCKET, SO_LINGER, &off, sizeof off);
}

bool CNetContext::Drained() const {
    return GetState() == State::Draining && pendingAnswers_.load() == 0 && waitingBytes_.load() == 0;
}

// Under sendLock_: the byte stream is out of step for good.
void CNetContext::FailLocked() {
    ::shutdown(socket_, SHUT_RDWR);
    shutDown_ = true;
    outbox_.Clear();
    SetWaitingLocked(0);
    // The wakeup lock is taken here inside sendLock_, so nothing may take them the other way
    // round. Resuming waiting requests is left to the callers, once they have let go of sendLock_.
    SetState(State::CloseRequested);
    WakeWorker();
}

void CNetContext::SetWaitingLocked(size_t bytes) {
    // The exchange yields the old count, so the budget moves by the difference: going from 300 to
    // 100 waiting bytes reports Change(300, 100).
    const size_t before = waitingBytes_.exchange(bytes);
    if (budget_ && before != bytes) budget_->Change(before, bytes);
}

size_t CNetContext::Share() const {
    return budget_ ? budget_->PerConnection() : CNetAnswerBudget::kDefaultPerConnection;
}

int CNetContext::SendFrameLocked(std::string& frame, int limitMs, bool& waiting, size_t& excess, SendFlow flow) {
    const int size = static_cast<int>(frame.size());
    waiting = false;
    excess = 0;
    if (shutDown_ || !IsValid() || GetState() == State::Closed) return kConnectionFailure;
    // Tested before any byte of the frame is handed to the outbox; a frame that fills it to
    // exactly kMaxOutboxBytes still passes.
    if (outbox_.Bytes() + frame.size() > kMaxOutboxBytes) {
        FailLocked();
        return kConnectionFailure;
    }
    const bool wasEmpty = outbox_.Empty();
    const auto now = Clock::now();
    if (outbox_.Send(socket_, frame, std::chrono::milliseconds(limitMs), now, flow) == kConnectionFailure) {
        FailLocked();
        return kConnectionFailure;
    }
    const size_t before = waitingBytes_.load();
    SetWaitingLocked(outbox_.Bytes());
    waiting = !outbox_.Empty();
    // Set only when bytes begin to wait. Frames queued behind others must not renew the time, or a
    // peer that takes nothing would look active as long as answers are made for it.
    if (waiting && wasEmpty) lastProgress_ = now.time_since_epoch().count();
    // What the socket did not take at once, past the total.
    if (budget_ && outbox_.Bytes() > before) {
        // Used() already includes this frame, because SetWaitingLocked has run. With a total of 64
        // MiB and 65 MiB used, the excess is 1 MiB. A frame that did not make the outbox grow asks
        // for no room.
        const size_t used = budget_->Used();
        if (used > budget_->Total()) excess = used - budget_->Total();
    }
    return size;
}

size_t CNetContext::GiveUp() {
    size_t freed;
    {
        std::lock_guard<std::mutex> hold(sendLock_);
        if (shutDown_ || !IsValid()) return 0;
        // Read before FailLocked, which sets the count to zero.
        freed = waitingBytes_.load();
        abandoned_ = true;
        FailLocked();
    }
    ResumeWaitingRequests();
    return freed;
}

// An excess above zero comes only from a send with a budget set, so budget_ needs no test here. A
// frame already queued is still reported as failed when no room is found, since GiveUp clears the
// outbox.
int CNetContext::AfterSend(int sent, size_t excess) {
    if (excess > 0 && !budget_->MakeRoom(*this, excess)) {
        GiveUp();
        return kConnectionFailure;
    }
    if (sent == kConnectionFailure) ResumeWaitingRequests();
    return sent;
}

int CNetContext::SendFrame(std::string frame, int limitMs) {
    bool waiting;
    size_t excess;
    int sent;
    {
        std::lock_guard<std::mutex> hold(sendLock_);
        sent = SendFrameLocked(frame, limitMs, waiting, excess);
    }
    if (waiting) Arm();
    return AfterSend(sent, excess);
}

CNetContext::TrySend CNetContext::TrySendFrame(std::string& frame, int limitMs, SendFlow flow) {
    bool waiting;
    size_t excess;
    int sent;
    {
        std::unique_lock<std::mutex> hold(sendLock_, std::try_to_lock);
        // Trying the lock keeps the caller from blocking, and the outbox must be empty so that
        // this frame cannot overtake one queued earlier.
        if (!hold.owns_lock() || !outbox_.Empty()) return TrySend::Busy;
        sent = SendFrameLocked(frame, limitMs, waiting, excess, flow);
    }
    if (waiting) Arm();
    return AfterSend(sent, excess) == kConnectionFailure ? TrySend::Failed : TrySend::Sent;
}

// Setting TCP_NODELAY again sends whatever the kernel holds back.
void CNetContext::PushHeld() {
    std::lock_guard<std::mutex> hold(sendLock_);
    if (shutDown_ || !IsValid()) return;
    SetNoDelay();
}

long CNetContext::FlushOutbox() {
    long sent;
    {
        std::lock_guard<std::mutex> hold(sendLock_);
        if (shutDown_ || !IsValid()) return kConnectionFailure;
        const auto now = Clock::now();
        sent = outbox_.Flush(socket_, now);
        if (sent == kConnectionFailure) {
            FailLocked();
        } else {
            SetWaitingLocked(outbox_.Bytes());
            if (sent > 0) lastProgress_ = now.time_since_epoch().count();
        }
    }
    // After a failure the connection is left to its worker to close, so it is not armed for
    // reading again; the requests are resumed either way, as its bytes were freed.
    if (sent != kConnectionFailure) ReleaseHold();
    ResumeWaitingRequests();
    if (Drained()) WakeWorker();
    return sent;
}

std::optional<CNetContext::Clock::time_point> CNetContext::SendDeadline() const {
    std::lock_guard<std::mutex> hold(sendLock_);
    return outbox_.Deadline();
}

CFrameReader& CNetContext::Incoming(const FrameLimits& limits) {
    // The limits count only when the reader is created; later calls get the same reader until
    // DropPartialFrame discards it.
    if (!incoming_) incoming_ = std::make_unique<CFrameReader>(limits);
    return *incoming_;
}

void CNetContext::SetReadDeadline(std::optional<Clock::time_point> deadline) {
    readDeadline_ = deadline ? deadline->time_since_epoch().count() : 0;
}

bool CNetContext::ReadIsLate(Clock::time_point now) const {
    int64_t deadline = readDeadline_.load();
    return deadline != 0 && now.time_since_epoch().count() > deadline;
}

bool CNetContext::AtSendBound() const {
    const size_t waiting = waitingBytes_.load();
    // Reading stops at the share, while MayRun refuses only above it: with 256 KiB waiting and a
    // share of 256 KiB nothing more is read, yet a request already read may run.
    return pendingAnswers_.load() >= kMaxPendingAnswers || waiting >= Share() ||
           (waiting > 0 && budget_ && budget_->Spent());
}

bool CNetContext::MayRun() const {
    if (!budget_) return true;
    const size_t waiting = waitingBytes_.load();
    return Running.load() == 0 && waiting <= Share() && (waiting == 0 || !budget_->Spent());
}

bool CNetContext::StartRun(bool& pipelined) {
    pipelined = false;
    if (!MayRun()) return false;
    // Up to one pending answer the peer is not pipelining, so the request takes no place and
    // `pipelined` stays false for EndRun.
    if (!budget_ || pendingAnswers_.load() <= 1) return true;
    pipelined = budget_->TakePipelined();
    return pipelined;
}

void CNetContext::EndRun(bool pipelined) {
    if (pipelined && budget_) budget_->ReleasePipelined();
}

void CNetContext::ResumeWaitingRequests() {
    if (!budget_) return;
    // TakeRoomMade clears the flag, so the thread that gets true must resume the requests of all
    // connections; no other thread will see that signal.
    if (budget_->TakeRoomMade())
        budget_->Resume(nullptr);
    else if (Deferred.load() > 0 && MayRun())
        budget_->Resume(this);
}

// The hold is set first and the bound tested after it, so a drain in between is noticed here or by
// ReleaseHold. The exchange lets one of the two undo the hold: if ReleaseHold won, this returns
// true, but that thread arms the connection.
bool CNetContext::Hold() {
    held_ = true;
    // Drained between the test and the hold: whoever drained it saw no hold.
    if (!AtSendBound() && held_.exchange(false)) return false;
    return true;
}

void CNetContext::ReleaseHold() {
    if (held_.load() && !AtSendBound() && held_.exchange(false)) Arm();
}

void CNetContext::AnswerClosed() {
    // Counted down before the tests below, which read it: going from 4 pending answers to 3 can
    // end a hold, and reaching 0 can finish a draining connection.
    --pendingAnswers_;
    ReleaseHold();
    ResumeWaitingRequests();
    if (Drained()) WakeWorker();
}

void CNetContext::SetWakeup(std::shared_ptr<CNetWakeup> wakeup) {
    std::lock_guard<std::mutex> hold(wakeupLock_);
    wakeup_ = std::move(wakeup);
}

std::shared_ptr<CNetWakeup> CNetContext::GetWakeup() {
    std::lock_guard<std::mutex> hold(wakeupLock_);
    return wakeup_;
}

void CNetContext::WakeWorker() {
    if (std::shared_ptr<CNetWakeup> wakeup = GetWakeup()) wakeup->Signal();
}

// Every change that matters here is made before the call, so the last call
// (they are serialised) arms what the latest state asks for. A report the
// worker took without reading (the connection was held) is made again by
// the next forced call, or by the change of events it makes.
void CNetContext::Arm(bool force) {
    std::shared_ptr<CNetWakeup> wakeup = GetWakeup();
    if (!wakeup || !IsValid()) return;
    std::lock_guard<std::mutex> hold(armLock_);
    const State state = GetState();
    if (state == State::Closed) return;
    uint32_t events = 0;
    // A draining connection is read no more: only its answers go out.
    if (state == State::Idle && !held_.load()) events |= EPOLLIN | EPOLLRDHUP;
    if (waitingBytes_.load() > 0) events |= EPOLLOUT;
    if (!force && events == armed_) return;
    wakeup->Rearm(socket_, this, events);
    armed_ = events;
}

}  // namespace Zorvik
