#include "zorvik/net/NetWorkerPool.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWorker.h"
#include "zorvik/net/Socket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace Zorvik {

CNetWorkerPool::CNetWorkerPool() : Signal_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    // The pass waits in poll() itself.
    SetInterval(0);
}

CNetWorkerPool::~CNetWorkerPool() {
    StopAccepting();
    StopWorkers();
    if (Signal_ >= 0) ::close(Signal_);
}

void CNetWorkerPool::StopAccepting() {
    SetStopFlag();
    uint64_t one = 1;
    if (Signal_ >= 0) (void)!::write(Signal_, &one, sizeof one);
    Stop();
}

int CNetWorkerPool::UntilLiveness() const {
    uint32_t elapsed = CSocket::Tick() - LivenessTick_;
    return elapsed < kLivenessMs ? static_cast<int>(kLivenessMs - elapsed) + 1 : 1;
}

int CNetWorkerPool::WaitForConnection() {
    pollfd p[2] = {{Signal_, POLLIN, 0}, {ListenSocket_, POLLIN, 0}};
    const nfds_t count = Server_ != nullptr && ListenSocket_ >= 0 ? 2 : 1;
    int ready = ::poll(p, count, UntilLiveness());
    if (ready <= 0) return ready < 0 && errno != EINTR ? -1 : 0;
    if (p[0].revents & POLLIN) {
        uint64_t signals;
        (void)!::read(Signal_, &signals, sizeof signals);
    }
    return count == 2 ? p[1].revents : 0;
}

void CNetWorkerPool::StopWorkers() {
    // A worker without connections sleeps in its poll: it is woken to see
    // its stop flag.
    Workers_.ForEach([](CThread* thread) {
        thread->SetStopFlag();
        static_cast<CNetWorker*>(thread)->WakeUp();
    });
    Workers_.StopAll();
}

bool CNetWorkerPool::CreateWorkers(int count) {
    for (int i = 0; i < count; ++i) {
        auto* worker = new CNetWorker(this, i);
        worker->Resume();
        Workers_.Add(worker);
        NetTrace::Line("Worker Thread--- " + std::to_string(i) + " Create========>>>>>>>>>>>>>>>>>>>>\n");
    }
    return Workers_.Count() == count;
}

void CNetWorkerPool::OnBegin() { ListenSocket_ = Server_ != nullptr ? Server_->ListeningSocket().GetSocket() : -1; }

void CNetWorkerPool::WriteLiveness() {
    uint32_t now = CSocket::Tick();
    if (LivenessWritten_ && now - LivenessTick_ <= kLivenessMs) return;
    LivenessWritten_ = true;
    LivenessTick_ = now;
    char line[200];
    std::snprintf(line, sizeof line,
                  "NetWorkerPool_Normal  is Living! --- ThreadID = %d  CNetWorker Num = %d    SocketList Num = %d",
                  static_cast<int>(ThreadId()), Workers_.Count(), Server_ != nullptr ? Server_->Contexts().Count() : 0);
    NetTrace::Line(line);
    if (Server_ != nullptr) {
        Server_->Log("SVRRuning", line);
        Server_->WorkerPoolAlive = now;
    }
}

void CNetWorkerPool::Run() {
    WriteLiveness();
    AcceptStep();
}

void CNetWorkerPool::AcceptStep() {
    // Without a listening socket (any more) only the liveness lines go on.
    const int events = WaitForConnection();
    if (Server_ == nullptr || ListenSocket_ < 0) return;
    if (events < 0) {
        Server_->Log("NetTcpServer", "WSAWaitForMultipleEvents Error. _Index = " + std::to_string(events));
        return;
    }
    if (events == 0) return;
    if (events & (POLLERR | POLLHUP | POLLNVAL)) {
        ListeningSocketLost((events & POLLERR) != 0);
        return;
    }

    int socket = CSocket::kNoSocket;
    std::string address;
    if (!Server_->ListeningSocket().Accept(socket, address)) {
        int error = Server_->ListeningSocket().GetLastError();
        // A connection reset before it was accepted is no failure.
        if (!address.empty() || (error != EAGAIN && error != EWOULDBLOCK && error != ECONNABORTED && error != EINTR))
            Server_->Log("NetTcpServer", "Accept Failed.");
        return;
    }
    auto context = std::make_shared<CNetContext>(socket, address);
    if (!Server_->AdmitConnection(*context)) return;
    if (!context->SetNonBlocking()) {
        Server_->Log("NetTcpServer",
                     "SetNonBlocking Failed. client ip_addr = " + address + " socket = " + std::to_string(socket));
        Server_->ConnectionRefused(*context);
        return;
    }
    context->SetBudget(Server_->SharedAnswerBudget());

    bool placed = false;
    bool failed = false;
    Workers_.ForEach([&](CThread* thread) {
        if (placed || failed) return;
        auto* worker = static_cast<CNetWorker*>(thread);
        int added = worker->AddSocket(context);
        if (added == 1) {
            context->WorkerId = worker->Index();
            placed = true;
        } else if (added < 0) {
            failed = true;
        }
    });
    if (failed) {
        Server_->ConnectionRefused(*context);
        return;
    }
    if (!placed) {
        CThread* last = Workers_.Last();
        auto* worker = new CNetWorker(this, last != nullptr ? last->Index() + 1 : 0);
        Workers_.Add(worker);
        if (worker->AddSocket(context) == 1) {
            context->WorkerId = worker->Index();
            placed = true;
        }
        worker->Resume();
    }
    if (!placed) {
        Server_->ConnectionRefused(*context);
        return;
    }
    Server_->Contexts().Add(context);
    // Data may have come before the connection joined the list.
    Server_->WakeReaders();
}

void CNetWorkerPool::ListeningSocketLost(bool abnormal) {
    NetTrace::Line(abnormal ? "CNetWorkerPool-------非正常 关闭" : "CNetWorkerPool--------正常 关闭 ");
    ListenSocket_ = -1;
    Server_->ListeningSocket().Close();
    Server_->Log("TcpServerSocketClosed", "tcp main socket 被关闭。");
}

}  // namespace Zorvik
