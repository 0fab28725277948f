#include "zorvik/net/NetWorker.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetIntake.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/base/ErrorText.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWakeup.h"
#include "zorvik/net/NetWorkerPool.h"

#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <vector>

namespace Zorvik {

CNetWorker::CNetWorker(CNetWorkerPool* pool, int index) : Pool_(pool), Wakeup_(std::make_shared<CNetWakeup>()) {
    SetIndex(index);
    SetName("CNetWorker " + std::to_string(index));
    // The pass waits in poll() itself.
    SetInterval(0);
}

CNetWorker::~CNetWorker() { Stop(); }

int CNetWorker::AddSocket(const std::shared_ptr<CNetContext>& context) {
    {
        std::lock_guard<std::mutex> hold(Lock_);
        if (Count_ == kMaxSockets) return 0;
        if (Count_ < 0 || Count_ > kMaxSockets) Count_ = 0;
        if (!context || !context->IsValid() || !Wakeup_->IsValid()) {
            Log("WSAEvent", "WSACreateEvent ErrorNo = " + std::to_string(EBADF));
            return -1;
        }
        context->SetWakeup(Wakeup_);
        context->SetState(CNetContext::State::Idle);
        if (!Wakeup_->Watch(context->GetSocket(), context.get())) {
            Log("WSAEvent", "WSAEventSelect ErrorNo = " + std::to_string(errno));
            context->SetWakeup(nullptr);
            return -1;
        }
        Contexts_[Count_++] = context;
        // A worker that watched nothing sleeps long: it takes up its
        // 10 ms passes again.
        if (Count_ == 1) Wakeup_->Signal();
    }
    return 1;
}

void CNetWorker::Log(const std::string& name, const std::string& text) {
    if (CNetTCPServer* server = Pool_->GetServer()) server->Log(name, text);
}

int CNetWorker::SocketCount() const {
    std::lock_guard<std::mutex> hold(Lock_);
    return Count_;
}

void CNetWorker::WakeUp() { Wakeup_->Signal(); }

void CNetWorker::WriteStatistics() {
    uint32_t now = CSocket::Tick();
    if (StatisticsWritten_ && now - StatisticsTick_ <= kStatisticsMs) return;
    StatisticsWritten_ = true;
    StatisticsTick_ = now;
    if (CNetTCPServer* server = Pool_->GetServer()) {
        server->Log("NetWorkerThread", " ID\t\t\t= " + std::to_string(Index()) +
                                           " ThreadID\t= " + std::to_string(ThreadId()) +
                                           " EventToal\t= " + std::to_string(SocketCount()));
    }
}

int CNetWorker::UntilStatistics() const {
    uint32_t elapsed = CSocket::Tick() - StatisticsTick_;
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
    int ready = Wakeup_->Wait(events, kMaxSockets + 1, SocketCount() == 0 ? UntilStatistics() : kPollMs);
    if (ready < 0) {
        Log("Error_WSAWaitForMultipleEvents_0", "WSAWaitForMultipleEvents ErrorNo = " + std::to_string(errno));
        return;
    }
    for (int i = 0; i < ready; ++i) {
        if (events[i].data.ptr == nullptr) {
            Wakeup_->Drain();
            continue;
        }
        if (std::shared_ptr<CNetContext> context = Find(static_cast<CNetContext*>(events[i].data.ptr)))
            Serve(context, events[i].events);
    }
}

// Close requests first, whatever else is pending on them; then connections
// whose partial frame or waiting answer is late.
void CNetWorker::CloseRequestedAndLate() {
    const auto now = CNetContext::Clock::now();
    std::vector<std::shared_ptr<CNetContext>> requested, late;
    {
        std::lock_guard<std::mutex> hold(Lock_);
        if (Count_ < 0 || Count_ > kMaxSockets) Count_ = 0;
        for (int i = 0; i < Count_; ++i) {
            const std::shared_ptr<CNetContext>& context = Contexts_[i];
            if (context->GetState() == CNetContext::State::CloseRequested)
                requested.push_back(context);
            else if (IsLate(*context, now))
                late.push_back(context);
        }
    }
    for (auto& context : requested) CloseContext(context, false, true);
    for (auto& context : late) {
        Log("NetTcpServer", "closing " + context->GetPeerIP() + ": " +
                                (context->WaitingBytes() > 0 ? "answer not taken" : "frame incomplete") + " in time");
        CloseContext(context, true, true);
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
        CloseContext(context, true, true);
        return;
    }
    if ((events & EPOLLOUT) && context->FlushOutbox() == CSocket::kConnectionFailure) {
        CloseContext(context, true, true);
        return;
    }
    const bool idle = context->GetState() == CNetContext::State::Idle;
    if ((events & EPOLLHUP) && !idle) {
        CloseContext(context, false, true);
        return;
    }
    if ((events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP)) && idle && !context->IsHeld()) {
        // Data waiting before a hang-up is read first; the close is seen
        // once nothing is left.
        char peeked[kPeekBytes];
        ssize_t got = ::recv(context->GetSocket(), peeked, sizeof peeked, MSG_PEEK | MSG_DONTWAIT);
        if (got > 0) {
            // Taken before anything of it is looked at: the thread that
            // answered its last request may be following it (then it is
            // that thread's to read).
            if (context->ChangeState(CNetContext::State::Idle, CNetContext::State::Reading)) {
                if (ReadHere(context, peeked, static_cast<size_t>(got))) return;  // watched again by the read
                if (context->ChangeState(CNetContext::State::Reading, CNetContext::State::Readable)) {
                    if (CNetTCPServer* server = Pool_->GetServer()) {
                        server->Contexts().MarkReadable(context);
                        server->WakeReaders();
                    }
                }
            }
        } else if (got == 0) {
            // The peer closed its side: answers still owed to it go out,
            // unless some are queued already (nobody would send them).
            CloseContext(context, false, context->WaitingBytes() > 0);
            return;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            CloseContext(context, true, true);
            return;
        }
    }
    context->Arm();
}

// A whole frame waiting is read on this thread: handing it to a reader would
// only add a thread switch to the request's way. The connection is held
// (Reading). True when it was read (the read put the connection back to
// idle, or asked for its close); false leaves it held.
bool CNetWorker::ReadHere(const std::shared_ptr<CNetContext>& context, const char* peeked, size_t size) {
    CNetTCPServer* server = Pool_->GetServer();
    if (server == nullptr) return false;
    const size_t whole = NetIntake::WholeFrameWaiting(*context, peeked, size);
    if (whole == 0) return false;
    int result = 0;
    try {
        result = NetIntake::ReadFrame(*server, context, Buffer_, whole);
    } catch (...) {
        ReportFailure("CNetWorker: ReadFrame from " + context->GetPeerIP(), CurrentExceptionText());
        result = 0;
    }
    NetIntake::Finish(context, result);
    return true;
}

std::shared_ptr<CNetContext> CNetWorker::Find(const CNetContext* context) {
    std::lock_guard<std::mutex> hold(Lock_);
    for (int i = 0; i < Count_; ++i)
        if (Contexts_[i].get() == context) return Contexts_[i];
    return nullptr;
}

// Frees the slot and closes the connection: it is shut down now, and its
// socket number is closed when the last holder (the server's list, a reader,
// a packet waiting for its answer) lets go of it.
void CNetWorker::CloseContext(const std::shared_ptr<CNetContext>& context, bool abnormal, bool bothWays) {
    NetTrace::Line(abnormal ? "非正常 关闭" : "正常 关闭 ");
    {
        std::lock_guard<std::mutex> hold(Lock_);
        Wakeup_->Forget(context->GetSocket());
        for (int i = 0; i < Count_; ++i) {
            if (Contexts_[i] != context) continue;
            for (int j = i; j + 1 < Count_; ++j) Contexts_[j] = std::move(Contexts_[j + 1]);
            Contexts_[--Count_].reset();
            break;
        }
    }
    context->Shutdown(bothWays);
    context->SetState(CNetContext::State::Closed);
    if (CNetTCPServer* server = Pool_->GetServer()) server->ConnectionClosed(context);
}

}  // namespace Zorvik
