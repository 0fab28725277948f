#include "zorvik/net/NetContext.h"

#include "zorvik/net/NetWakeup.h"

#include <sys/epoll.h>
#include <sys/socket.h>

namespace Zorvik {

CNetContext::CNetContext(int socket, std::string peerIP)
    : CSocket(socket), PeerIP_(std::move(peerIP)), ConnectTime_(std::time(nullptr)), Armed_(EPOLLIN | EPOLLRDHUP) {
    localtime_r(&ConnectTime_, &ConnectLocalTime_);
    // A fixed send buffer instead of one the kernel grows to megabytes: a
    // peer that does not read is held at its bound after a few hundred
    // answers, not thousands. (The outbox takes what the socket does not.)
    int bytes = static_cast<int>(kSocketSendBuffer);
    if (IsValid()) ::setsockopt(Socket_, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

CNetContext::~CNetContext() { Close(); }

void CNetContext::SetState(State state) {
    State current = State_.load();
    while (current != State::Closed && !State_.compare_exchange_weak(current, state)) {
    }
}

bool CNetContext::ChangeState(State from, State to) {
    if (from == State::Closed) return false;
    return State_.compare_exchange_strong(from, to);
}

CNetContext::State CNetContext::GetState() const { return State_.load(); }

void CNetContext::RequestClose() {
    SetState(State::CloseRequested);
    WakeWorker();
}

void CNetContext::Shutdown() {
    std::lock_guard<std::mutex> hold(SendLock_);
    if (!IsValid()) return;
    ::shutdown(Socket_, SHUT_RDWR);
    ShutDown_ = true;
    Outbox_.Clear();
    SetWaitingLocked(0);
}

bool CNetContext::IsShutDown() const {
    std::lock_guard<std::mutex> hold(SendLock_);
    return ShutDown_;
}

void CNetContext::PrepareNormalClose() {
    linger off{0, 0};
    if (IsValid()) ::setsockopt(Socket_, SOL_SOCKET, SO_LINGER, &off, sizeof off);
}

bool CNetContext::Drained() const {
    return GetState() == State::Draining && PendingAnswers_.load() == 0 && WaitingBytes_.load() == 0;
}

// Under SendLock_: the byte stream is out of step for good.
void CNetContext::FailLocked() {
    ::shutdown(Socket_, SHUT_RDWR);
    ShutDown_ = true;
    Outbox_.Clear();
    SetWaitingLocked(0);
    SetState(State::CloseRequested);
    WakeWorker();
}

void CNetContext::SetWaitingLocked(size_t bytes) {
    const size_t before = WaitingBytes_.exchange(bytes);
    if (Budget_ && before != bytes) Budget_->Change(before, bytes);
}

size_t CNetContext::Share() const {
    return Budget_ ? Budget_->PerConnection() : CNetAnswerBudget::kDefaultPerConnection;
}

int CNetContext::SendFrameLocked(std::string& frame, int limitMs, bool& waiting, size_t& excess) {
    const int size = static_cast<int>(frame.size());
    waiting = false;
    excess = 0;
    if (ShutDown_ || !IsValid() || GetState() == State::Closed) return kConnectionFailure;
    if (Outbox_.Bytes() + frame.size() > kMaxOutboxBytes) {
        FailLocked();
        return kConnectionFailure;
    }
    const bool wasEmpty = Outbox_.Empty();
    const auto now = Clock::now();
    if (Outbox_.Send(Socket_, frame, std::chrono::milliseconds(limitMs), now) == kConnectionFailure) {
        FailLocked();
        return kConnectionFailure;
    }
    const size_t before = WaitingBytes_.load();
    SetWaitingLocked(Outbox_.Bytes());
    waiting = !Outbox_.Empty();
    if (waiting && wasEmpty) LastProgress_ = now.time_since_epoch().count();
    // What the socket did not take at once, past the total.
    if (Budget_ && Outbox_.Bytes() > before) {
        const size_t used = Budget_->Used();
        if (used > Budget_->Total()) excess = used - Budget_->Total();
    }
    return size;
}

size_t CNetContext::GiveUp() {
    size_t freed;
    {
        std::lock_guard<std::mutex> hold(SendLock_);
        if (ShutDown_ || !IsValid()) return 0;
        freed = WaitingBytes_.load();
        Abandoned_ = true;
        FailLocked();
    }
    ResumeWaitingRequests();
    return freed;
}

int CNetContext::AfterSend(int sent, size_t excess) {
    if (excess > 0 && !Budget_->MakeRoom(*this, excess)) {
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
        std::lock_guard<std::mutex> hold(SendLock_);
        sent = SendFrameLocked(frame, limitMs, waiting, excess);
    }
    if (waiting) Arm();
    return AfterSend(sent, excess);
}

CNetContext::TrySend CNetContext::TrySendFrame(std::string& frame, int limitMs) {
    bool waiting;
    size_t excess;
    int sent;
    {
        std::unique_lock<std::mutex> hold(SendLock_, std::try_to_lock);
        if (!hold.owns_lock() || !Outbox_.Empty()) return TrySend::Busy;
        sent = SendFrameLocked(frame, limitMs, waiting, excess);
    }
    if (waiting) Arm();
    return AfterSend(sent, excess) == kConnectionFailure ? TrySend::Failed : TrySend::Sent;
}

long CNetContext::FlushOutbox() {
    long sent;
    {
        std::lock_guard<std::mutex> hold(SendLock_);
        if (ShutDown_ || !IsValid()) return kConnectionFailure;
        const auto now = Clock::now();
        sent = Outbox_.Flush(Socket_, now);
        if (sent == kConnectionFailure) {
            FailLocked();
        } else {
            SetWaitingLocked(Outbox_.Bytes());
            if (sent > 0) LastProgress_ = now.time_since_epoch().count();
        }
    }
    if (sent != kConnectionFailure) ReleaseHold();
    ResumeWaitingRequests();
    if (Drained()) WakeWorker();
    return sent;
}

std::optional<CNetContext::Clock::time_point> CNetContext::SendDeadline() const {
    std::lock_guard<std::mutex> hold(SendLock_);
    return Outbox_.Deadline();
}

CFrameReader& CNetContext::Incoming(const FrameLimits& limits) {
    if (!Incoming_) Incoming_ = std::make_unique<CFrameReader>(limits);
    return *Incoming_;
}

void CNetContext::SetReadDeadline(std::optional<Clock::time_point> deadline) {
    ReadDeadline_ = deadline ? deadline->time_since_epoch().count() : 0;
}

bool CNetContext::ReadIsLate(Clock::time_point now) const {
    int64_t deadline = ReadDeadline_.load();
    return deadline != 0 && now.time_since_epoch().count() > deadline;
}

bool CNetContext::AtSendBound() const {
    const size_t waiting = WaitingBytes_.load();
    return PendingAnswers_.load() >= kMaxPendingAnswers || waiting >= Share() ||
           (waiting > 0 && Budget_ && Budget_->Spent());
}

bool CNetContext::MayRun() const {
    if (!Budget_) return true;
    const size_t waiting = WaitingBytes_.load();
    return Running.load() == 0 && waiting <= Share() && (waiting == 0 || !Budget_->Spent());
}

bool CNetContext::StartRun(bool& pipelined) {
    pipelined = false;
    if (!MayRun()) return false;
    if (!Budget_ || PendingAnswers_.load() <= 1) return true;
    pipelined = Budget_->TakePipelined();
    return pipelined;
}

void CNetContext::EndRun(bool pipelined) {
    if (pipelined && Budget_) Budget_->ReleasePipelined();
}

void CNetContext::ResumeWaitingRequests() {
    if (!Budget_) return;
    if (Budget_->TakeRoomMade())
        Budget_->Resume(nullptr);
    else if (Deferred.load() > 0 && MayRun())
        Budget_->Resume(this);
}

bool CNetContext::Hold() {
    Held_ = true;
    // Drained between the test and the hold: whoever drained it saw no hold.
    if (!AtSendBound() && Held_.exchange(false)) return false;
    return true;
}

void CNetContext::ReleaseHold() {
    if (Held_.load() && !AtSendBound() && Held_.exchange(false)) Arm();
}

void CNetContext::AnswerClosed() {
    --PendingAnswers_;
    ReleaseHold();
    ResumeWaitingRequests();
    if (Drained()) WakeWorker();
}

void CNetContext::SetWakeup(std::shared_ptr<CNetWakeup> wakeup) {
    std::lock_guard<std::mutex> hold(WakeupLock_);
    Wakeup_ = std::move(wakeup);
}

std::shared_ptr<CNetWakeup> CNetContext::GetWakeup() {
    std::lock_guard<std::mutex> hold(WakeupLock_);
    return Wakeup_;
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
    std::lock_guard<std::mutex> hold(ArmLock_);
    const State state = GetState();
    if (state == State::Closed) return;
    uint32_t events = 0;
    // A draining connection is read no more: only its answers go out.
    if (state == State::Idle && !Held_.load()) events |= EPOLLIN | EPOLLRDHUP;
    if (WaitingBytes_.load() > 0) events |= EPOLLOUT;
    if (!force && events == Armed_) return;
    wakeup->Rearm(Socket_, this, events);
    Armed_ = events;
}

}  // namespace Zorvik
