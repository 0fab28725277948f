#include "zorvik/net/NetWorker.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetIntake.h"
#include "zorvik/net/NetServerCore.h"
#include "zorvik/base/ErrorText.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWakeup.h"
#include "zorvik/net/NetWorkerPool.h"

#include <cerrno>
#include <string>
#include <vector>

namespace Zorvik {

CNetWorker::CNetWorker(CNetWorkerPool* pool, int index) : pool_(pool), wakeup_(std::make_shared<CNetWakeup>()) {
    SetIndex(index);
    SetName("CNetWorker " + std::to_string(index));
    // The pass waits in poll() itself.
    SetInterval(0);
}

CNetWorker::~CNetWorker() { Stop(); }

int CNetWorker::AddSocket(const std::shared_ptr<CNetContext>& context) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (count_ == kMaxSockets) return 0;
        if (count_ < 0 || count_ > kMaxSockets) count_ = 0;
        if (!context || !context->IsValid() || !wakeup_->IsValid()) {
            Log("WSAEvent", "WSACreateEvent ErrorNo = " + std::to_string(EBADF));
            return -1;
        }
        context->SetWakeup(wakeup_);
        context->SetState(CNetContext::State::Idle);
        if (!wakeup_->Watch(context->GetSocket(), context.get())) {
            Log("WSAEvent", "WSAEventSelect ErrorNo = " + std::to_string(errno));
            context->SetWakeup(nullptr);
            return -1;
        }
        contexts_[count_++] = context;
        // A worker that watched nothing sleeps long: it takes up its
        // 10 ms passes again.
        if (count_ == 1) wakeup_->Signal();
    }
    return 1;
}

void CNetWorker::Log(const std::string& name, const std::string& text) {
    if (CNetServerCore* server = pool_->GetServer()) server->Log(name, text);
}

int CNetWorker::SocketCount() const {
    std::lock_guard<std::mutex> hold(lock_);
    return count_;
}

void CNetWorker::WakeUp() { wakeup_->Signal(); }

void CNetWorker::WriteStatistics() {
    uint32_t now = CSocket::Tick();
    if (statisticsWritten_ && now - statisticsTick_ <= kStatisticsMs) return;
    statisticsWritten_ = true;
    statisticsTick_ = now;
    if (CNetServerCore* server = pool_->GetServer()) {
        server->Log("NetWorkerThread", " ID\t\t\t= " + std::to_string(Index()) +
                                           " ThreadID\t= " + std::to_string(ThreadId()) +
                                           " EventToal\t= " + std::to_string(SocketCount()));
    }
}

int CNetWorker::UntilStatistics() const {
    uint32_t elapsed = CSocket::Tick() - statisticsTick_;
    return elapsed < kStatisticsMs ? static_cast<int>(kStatisticsMs - elapsed) + 1 : kPollMs;
}

void CNetWorker::Run() {
    WriteStatistics();
    CloseRequestedAndLate();

    // Idle connections are armed for data; one being read belongs to its
    // reader, which arms it again when it is idle (what arrived meanwhile is
    // then reported at once); a connection with bytes waiting is armed for
    // room to send.
    // Without a connection nothing can be late: the worker sleeps until its
    // statistics line is due, or until it is signalled (a new connection's
    // data wakes the poll by itself).
    epoll_event events[kMaxSockets + 1];
    int ready = wakeup_->Wait(events, kMaxSockets + 1, SocketCount() == 0 ? UntilStatistics() : kPollMs);
    if (ready < 0) {
        Log("Error_WSAWaitForMultipleEvents_0", "WSAWaitForMultipleEvents ErrorNo = " + std::to_string(errno));
        return;
    }
    for (int i = 0; i < ready; ++i) {
        if (events[i].data.ptr == nullptr) {
            wakeup_->Drain();
            continue;
        }
        // Alive: only this thread lets go of its connections, and one it
        // closed is no longer watched.
        Serve(static_cast<CNetContext*>(events[i].data.ptr)->shared_from_this(), events[i].events);
    }
}

// Close requests first, whatever else is pending on them; then connections
// whose partial frame or waiting answer is late.
void CNetWorker::CloseRequestedAndLate() {
    const auto now = CNetContext::Clock::now();
    std::vector<std::shared_ptr<CNetContext>> requested, drained, late;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (count_ < 0 || count_ > kMaxSockets) count_ = 0;
        for (int i = 0; i < count_; ++i) {
            const std::shared_ptr<CNetContext>& context = contexts_[i];
            if (context->GetState() == CNetContext::State::CloseRequested)
                requested.push_back(context);
            else if (context->Drained())
                drained.push_back(context);
            else if (IsLate(*context, now))
                late.push_back(context);
        }
    }
    for (auto& context : requested) CloseContext(context, false);
    for (auto& context : drained) CloseDrained(context);
    for (auto& context : late) {
        Log("NetTcpServer", "closing " + context->GetPeerIP() + ": " +
                                (context->WaitingBytes() > 0 ? "answer not taken" : "frame incomplete") + " in time");
        CloseContext(context, true);
    }
}

// A frame that stopped arriving (while the connection is read, not held),
// or a waiting answer the peer does not take.
bool CNetWorker::IsLate(const CNetContext& context, CNetContext::Clock::time_point now) {
    if (context.GetState() == CNetContext::State::Idle && !context.IsHeld() && context.ReadIsLate(now)) return true;
    if (context.WaitingBytes() == 0) return false;
    std::optional<CNetContext::Clock::time_point> deadline = context.SendDeadline();
    return deadline && now > *deadline;
}

void CNetWorker::Serve(const std::shared_ptr<CNetContext>& context, uint32_t events) {
    if (events & EPOLLERR) {
        CloseContext(context, true);
        return;
    }
    if ((events & EPOLLOUT) && context->FlushOutbox() == CSocket::kConnectionFailure) {
        CloseContext(context, true);
        return;
    }
    if (context->Drained()) {
        CloseDrained(context);
        return;
    }
    const bool idle = context->GetState() == CNetContext::State::Idle;
    if ((events & EPOLLHUP) && !idle) {
        CloseContext(context, false);
        return;
    }
    // Data waiting before a hang-up is read first; the close is seen once
    // nothing is left. Taken before anything of it is read: the thread that
    // answered its last request may be following it (then it is that
    // thread's to read).
    if ((events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP)) && idle && !context->IsHeld() &&
        context->ChangeState(CNetContext::State::Idle, CNetContext::State::Reading) && ReadHere(context, events))
        return;
    context->Arm();
}

// The connection is held (Reading). What waits is read once, here: handing
// a whole frame to a reader would only add a thread switch to the request's
// way; a frame partly there goes to a reader. True when the connection was
// let go, handed on or closed; false leaves it to be armed again.
bool CNetWorker::ReadHere(const std::shared_ptr<CNetContext>& context, uint32_t events) {
    CNetServerCore* server = pool_->GetServer();
    NetIntake::Taken taken = NetIntake::Taken::Nothing;
    bool drained = false;
    try {
        if (server != nullptr) taken = NetIntake::ReadWaiting(*server, context, nullptr, &drained);
    } catch (...) {
        ReportFailure("CNetWorker: ReadWaiting from " + context->GetPeerIP(), CurrentExceptionText());
    }
    switch (taken) {
        case NetIntake::Taken::Frames:
        case NetIntake::Taken::Nothing:
            // Emptied of data and reported without the peer's close: no
            // re-arming, what comes next is reported as it comes. (A close
            // that came with the data is reported again by the re-arming.)
            NetIntake::Finish(context, 0, drained && !(events & (EPOLLRDHUP | EPOLLHUP)));
            return true;
        case NetIntake::Taken::Partial:
            if (!context->ChangeState(CNetContext::State::Reading, CNetContext::State::Readable)) return false;
            server->Contexts().MarkReadable(context);
            server->WakeReaders();
            return true;
        case NetIntake::Taken::PeerClosed:
            // Every request read is still answered: the connection is read
            // no more and closes once the answers have gone.
            if (!context->ChangeState(CNetContext::State::Reading, CNetContext::State::Draining)) return false;
            if (context->Drained())
                CloseDrained(context);
            else
                context->Arm();
            return true;
        case NetIntake::Taken::Failed:
            CloseContext(context, true);
            return true;
    }
    return false;
}

// The peer closed its side and has every answer: a normal close, which
// lets it read them all.
void CNetWorker::CloseDrained(const std::shared_ptr<CNetContext>& context) {
    context->PrepareNormalClose();
    CloseContext(context, false);
}

// Frees the slot and closes the connection: it is shut down now, and its
// socket number is closed when the last holder (the server's list, a reader,
// a packet waiting for its answer) lets go of it.
void CNetWorker::CloseContext(const std::shared_ptr<CNetContext>& context, bool abnormal) {
    NetTrace::Line(abnormal ? "非正常 关闭" : "正常 关闭 ");
    {
        std::lock_guard<std::mutex> hold(lock_);
        wakeup_->Forget(context->GetSocket());
        for (int i = 0; i < count_; ++i) {
            if (contexts_[i] != context) continue;
            for (int j = i; j + 1 < count_; ++j) contexts_[j] = std::move(contexts_[j + 1]);
            contexts_[--count_].reset();
            break;
        }
    }
    context->Shutdown();
    context->SetState(CNetContext::State::Closed);
    if (CNetServerCore* server = pool_->GetServer()) server->ConnectionClosed(context);
}

}  // namespace Zorvik
