/*
 * Runs the accepting thread as a repeated pass: write the liveness line if it is due, sleep in
 * poll, then take at most one connection. An accepted connection must be admitted by the server
 * and made non-blocking before a worker gets it, and it joins the server's context list only once
 * a worker holds it. The eventfd cuts the sleep short when the pool is being stopped. Shutdown
 * ends this thread before the workers, since an accept may still add one.
 */
#include "zorvik/net/NetWorkerPool.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetServerCore.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWorker.h"
#include "zorvik/net/Socket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace Zorvik {

CNetWorkerPool::CNetWorkerPool() : signal_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
    // The pass waits in poll() itself.
    SetInterval(0);
}

CNetWorkerPool::~CNetWorkerPool() {
    StopAccepting();
    StopWorkers();
    // Closed last, because the pool's thread polls this descriptor until StopAccepting has
    // returned.
    if (signal_ >= 0) ::close(signal_);
}

void CNetWorkerPool::StopAccepting() {
    // The flag is set before the signal, so the thread woken from poll finds it; the other order
    // could send it back to sleep for up to 20 s.
    SetStopFlag();
    uint64_t one = 1;
    if (signal_ >= 0) (void)!::write(signal_, &one, sizeof one);
    Stop();
}

int CNetWorkerPool::UntilLiveness() const {
    uint32_t elapsed = CSocket::Tick() - livenessTick_;
    // The extra millisecond matches WriteLiveness, which writes only when more than kLivenessMs
    // has passed: at 19990 ms elapsed the wait is 11 ms, ending at 20001. The unsigned difference
    // stays right when the tick wraps.
    return elapsed < kLivenessMs ? static_cast<int>(kLivenessMs - elapsed) + 1 : 1;
}

int CNetWorkerPool::WaitForConnection() {
    pollfd p[2] = {{signal_, POLLIN, 0}, {listenSocket_, POLLIN, 0}};
    // Without a usable listening socket only the signal is polled, so the pass still sleeps
    // instead of spinning.
    const nfds_t count = server_ != nullptr && listenSocket_ >= 0 ? 2 : 1;
    int ready = ::poll(p, count, UntilLiveness());
    if (ready <= 0) return ready < 0 && errno != EINTR ? -1 : 0;
    if (p[0].revents & POLLIN) {
        // Reading resets the eventfd counter; left unread, it would make every later poll return
        // at once.
        uint64_t signals;
        (void)!::read(signal_, &signals, sizeof signals);
    }
    return count == 2 ? p[1].revents : 0;
}

void CNetWorkerPool::StopWorkers() {
    // A worker without connections sleeps in its poll: it is woken to see
    // its stop flag.
    workers_.ForEach([](CThread* thread) {
        thread->SetStopFlag();
        static_cast<CNetWorker*>(thread)->WakeUp();
    });
    // Each worker has its flag and its wake-up by now, so they wind down side by side rather than
    // one after another.
    workers_.StopAll();
}

bool CNetWorkerPool::CreateWorkers(int count) {
    for (int i = 0; i < count; ++i) {
        auto* worker = new CNetWorker(this, i);
        worker->Resume();
        workers_.Add(worker);
        NetTrace::Line("Worker Thread--- " + std::to_string(i) + " Create========>>>>>>>>>>>>>>>>>>>>\n");
    }
    // Compares the whole list with `count`, so it holds only when the list was empty before the
    // call.
    return workers_.Count() == count;
}

void CNetWorkerPool::OnBegin() { listenSocket_ = server_ != nullptr ? server_->ListeningSocket().GetSocket() : -1; }

void CNetWorkerPool::WriteLiveness() {
    uint32_t now = CSocket::Tick();
    // The first pass writes whatever the tick says, as livenessTick_ has no meaning until a line
    // has been written.
    if (livenessWritten_ && now - livenessTick_ <= kLivenessMs) return;
    livenessWritten_ = true;
    livenessTick_ = now;
    char line[200];
    std::snprintf(line, sizeof line,
                  "NetWorkerPool_Normal  is Living! --- ThreadID = %d  CNetWorker Num = %d    SocketList Num = %d",
                  static_cast<int>(ThreadId()), workers_.Count(), server_ != nullptr ? server_->Contexts().Count() : 0);
    NetTrace::Line(line);
    if (server_ != nullptr) {
        server_->Log("SVRRuning", line);
        server_->WorkerPoolAlive = now;
    }
}

void CNetWorkerPool::Run() {
    WriteLiveness();
    AcceptStep();
}

void CNetWorkerPool::AcceptStep() {
    // Without a listening socket (any more) only the liveness lines go on.
    const int events = WaitForConnection();
    if (server_ == nullptr || listenSocket_ < 0) return;
    if (events < 0) {
        server_->Log("NetTcpServer", "WSAWaitForMultipleEvents Error. _Index = " + std::to_string(events));
        return;
    }
    if (events == 0) return;
    if (events & (POLLERR | POLLHUP | POLLNVAL)) {
        ListeningSocketLost((events & POLLERR) != 0);
        return;
    }

    int socket = CSocket::kNoSocket;
    std::string address;
    if (!server_->ListeningSocket().Accept(socket, address)) {
        int error = server_->ListeningSocket().GetLastError();
        // A connection reset before it was accepted is no failure.
        if (!address.empty() || (error != EAGAIN && error != EWOULDBLOCK && error != ECONNABORTED && error != EINTR))
            server_->Log("NetTcpServer", "Accept Failed.");
        return;
    }
    auto context = std::make_shared<CNetContext>(socket, address);
    // A connection turned down here is simply dropped; each failure after admission goes through
    // ConnectionRefused instead.
    if (!server_->AdmitConnection(*context)) return;
    if (!context->SetNonBlocking()) {
        server_->Log("NetTcpServer",
                     "SetNonBlocking Failed. client ip_addr = " + address + " socket = " + std::to_string(socket));
        server_->ConnectionRefused(*context);
        return;
    }
    // Only slower without it: the connection is served all the same.
    if (!context->SetNoDelay())
        server_->Log("NetTcpServer", "SetNoDelay Failed. client ip_addr = " + address +
                                         " setsockopt(TCP_NODELAY): " + std::strerror(context->GetLastError()));
    context->SetBudget(server_->SharedAnswerBudget());

    bool placed = false;
    bool failed = false;
    workers_.ForEach([&](CThread* thread) {
        // ForEach visits every worker, so the flags turn the rest of the walk into no-ops. A full
        // worker (0) passes the connection on to the next; a failure (-1) ends the search without
        // trying others.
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
        server_->ConnectionRefused(*context);
        return;
    }
    if (!placed) {
        CThread* last = workers_.Last();
        // With workers 0 to 3 holding 16 connections each, the 65th gets a new worker with index
        // 4. It receives the connection before Resume and stays in the list even if that fails.
        auto* worker = new CNetWorker(this, last != nullptr ? last->Index() + 1 : 0);
        workers_.Add(worker);
        if (worker->AddSocket(context) == 1) {
            context->WorkerId = worker->Index();
            placed = true;
        }
        worker->Resume();
    }
    if (!placed) {
        server_->ConnectionRefused(*context);
        return;
    }
    server_->Contexts().Add(context);
    // Data may have come before the connection joined the list.
    server_->WakeReaders();
}

void CNetWorkerPool::ListeningSocketLost(bool abnormal) {
    NetTrace::Line(abnormal ? "CNetWorkerPool-------非正常 关闭" : "CNetWorkerPool--------正常 关闭 ");
    // The number is forgotten as well as closed, since the system may reuse it for another
    // descriptor that poll would then watch.
    listenSocket_ = -1;
    server_->ListeningSocket().Close();
    server_->Log("TcpServerSocketClosed", "tcp main socket 被关闭。");
}

}  // namespace Zorvik
