#include "zorvik/NetWorker.h"

#include "zorvik/NetContext.h"
#include "zorvik/NetTCPServer.h"
#include "zorvik/NetTrace.h"
#include "zorvik/NetWakeup.h"
#include "zorvik/NetWorkerPool.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <vector>

namespace Zorvik {

CNetWorker::CNetWorker(CNetWorkerPool* pool, int index)
    : Pool_(pool), Wakeup_(std::make_shared<CNetWakeup>()) {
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
            if (CNetTCPServer* server = Pool_->GetServer())
                server->Log("WSAEvent", "AddSocket: no socket or no wake-up signal for worker " + std::to_string(Index()));
            return -1;
        }
        context->SetWakeup(Wakeup_);
        context->SetState(CNetContext::kIdle);
        Contexts_[Count_++] = context;
    }
    Wakeup_->Signal();
    return 1;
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
        server->Log("NetWorkerThread", " ID\t\t\t= " + std::to_string(Index()) + " ThreadID\t= " +
                                           std::to_string(ThreadId()) + " EventToal\t= " +
                                           std::to_string(SocketCount()));
    }
}

void CNetWorker::Run() {
    WriteStatistics();

    std::vector<std::shared_ptr<CNetContext>> watched;
    {
        std::lock_guard<std::mutex> hold(Lock_);
        if (Count_ < 0 || Count_ > kMaxSockets) Count_ = 0;
        watched.assign(Contexts_.begin(), Contexts_.begin() + Count_);
    }
    // Close requests first, whatever else is pending on them.
    for (auto it = watched.begin(); it != watched.end();) {
        if ((*it)->GetState() == CNetContext::kCloseRequested) {
            CloseContext(*it, false, true);
            it = watched.erase(it);
        } else {
            ++it;
        }
    }

    // Only idle connections are watched for data: one being read belongs to
    // its reader, and what arrives meanwhile is seen once it is idle again
    // (poll reports it level-triggered).
    std::vector<pollfd> fds;
    fds.reserve(watched.size() + 1);
    for (auto& context : watched) {
        int fd = context->GetState() == CNetContext::kIdle ? context->GetSocket() : -1;
        fds.push_back(pollfd{fd, POLLIN, 0});
    }
    fds.push_back(pollfd{Wakeup_->Fd(), POLLIN, 0});

    int ready = ::poll(fds.data(), fds.size(), kPollMs);
    if (ready < 0) {
        if (errno != EINTR) {
            if (CNetTCPServer* server = Pool_->GetServer())
                server->Log("Error_WSAWaitForMultipleEvents_0", "WSAWaitForMultipleEvents ErrorNo = " + std::to_string(errno));
        }
        return;
    }
    if (ready == 0) return;
    if (fds.back().revents != 0) Wakeup_->Drain();

    for (size_t i = 0; i < watched.size(); ++i) {
        short events = fds[i].revents;
        if (events == 0) continue;
        auto& context = watched[i];
        if (events & (POLLERR | POLLNVAL)) {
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
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            CloseContext(context, true, true);
        }
    }
}

// Frees the slot and closes the connection: it is shut down now, and its
// socket number is closed when the last holder (the server's list, a reader,
// a packet waiting for its answer) lets go of it.
void CNetWorker::CloseContext(const std::shared_ptr<CNetContext>& context, bool abnormal, bool bothWays) {
    NetTrace::Line(abnormal ? "非正常 关闭" : "正常 关闭 ");
    {
        std::lock_guard<std::mutex> hold(Lock_);
        for (int i = 0; i < Count_; ++i) {
            if (Contexts_[i] != context) continue;
            for (int j = i; j + 1 < Count_; ++j) Contexts_[j] = std::move(Contexts_[j + 1]);
            Contexts_[--Count_].reset();
            break;
        }
    }
    context->Shutdown(bothWays);
    context->SetState(CNetContext::kClosed);
    if (CNetTCPServer* server = Pool_->GetServer()) server->ConnectionClosed();
}

}  // namespace Zorvik
