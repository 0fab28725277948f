#include "zorvik/NetWorker.h"

#include "zorvik/NetContext.h"
#include "zorvik/NetTCPServer.h"
#include "zorvik/NetTrace.h"
#include "zorvik/NetWakeup.h"
#include "zorvik/NetWorkerPool.h"

#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <vector>

namespace Zorvik {

CNetWorker::CNetWorker(CNetWorkerPool* pool, int index) : Pool_(pool), Wakeup_(std::make_shared<CNetWakeup>()) {
    SetIndex(index);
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
        context->SetState(CNetContext::kIdle);
        if (!Wakeup_->Watch(context->GetSocket(), context.get())) {
            Log("WSAEvent", "WSAEventSelect ErrorNo = " + std::to_string(errno));
            context->SetWakeup(nullptr);
            return -1;
        }
        Contexts_[Count_++] = context;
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

void CNetWorker::Run() {
    WriteStatistics();

    // Close requests first, whatever else is pending on them.
    std::vector<std::shared_ptr<CNetContext>> closing;
    {
        std::lock_guard<std::mutex> hold(Lock_);
        if (Count_ < 0 || Count_ > kMaxSockets) Count_ = 0;
        for (int i = 0; i < Count_; ++i)
            if (Contexts_[i]->GetState() == CNetContext::kCloseRequested) closing.push_back(Contexts_[i]);
    }
    for (auto& context : closing) CloseContext(context, false, true);

    // Only idle connections are armed: one being read belongs to its reader,
    // which arms it again when it is idle; what arrived meanwhile is then
    // reported at once.
    epoll_event events[kMaxSockets + 1];
    int ready = Wakeup_->Wait(events, kMaxSockets + 1, kPollMs);
    if (ready < 0) {
        Log("Error_WSAWaitForMultipleEvents_0", "WSAWaitForMultipleEvents ErrorNo = " + std::to_string(errno));
        return;
    }
    for (int i = 0; i < ready; ++i) {
        if (events[i].data.ptr == nullptr) {
            Wakeup_->Drain();
            continue;
        }
        std::shared_ptr<CNetContext> context = Find(static_cast<CNetContext*>(events[i].data.ptr));
        if (!context) continue;
        if (events[i].events & EPOLLERR) {
            CloseContext(context, true, true);
            continue;
        }
        // Data waiting before a hang-up is read first; the close is seen
        // once nothing is left.
        char probe;
        ssize_t got = ::recv(context->GetSocket(), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (got > 0) {
            if (context->ChangeState(CNetContext::kIdle, CNetContext::kReadable)) {
                if (CNetTCPServer* server = Pool_->GetServer()) {
                    server->Contexts().MarkReadable(context);
                    server->WakeReaders();
                }
            }
        } else if (got == 0) {
            CloseContext(context, false, false);
        } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            Wakeup_->Rearm(context->GetSocket(), context.get());
        } else {
            CloseContext(context, true, true);
        }
    }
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
    context->SetState(CNetContext::kClosed);
    if (CNetTCPServer* server = Pool_->GetServer()) server->ConnectionClosed(context);
}

}  // namespace Zorvik
