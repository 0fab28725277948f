/*
 * Runs the accepting thread of the TCP server: a pass writes a liveness line when one is due, then
 * waits briefly on the listening socket and takes one connection. The connection goes to a worker
 * with room, or to a new one, and then joins the server's context list. OnBegin copies the
 * listening socket's number, so the server must be set and listening before the thread starts.
 * Losing that socket ends accepting, but the liveness lines go on.
 */
#include "zorvik/NetWorkerPool.h"

#include "zorvik/NetContext.h"
#include "zorvik/NetTCPServer.h"
#include "zorvik/NetTrace.h"
#include "zorvik/NetWorker.h"
#include "zorvik/Socket.h"

#include <poll.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

namespace Zorvik {

CNetWorkerPool::CNetWorkerPool() {
    // The pass waits in poll() itself.
    SetInterval(0);
}

CNetWorkerPool::~CNetWorkerPool() {
    // The pool thread ends first: its accept step walks the worker list and adds to it.
    Stop();
    StopWorkers();
}

void CNetWorkerPool::StopWorkers() {
    // A worker without connections sleeps in its poll: it is woken to see
    // its stop flag.
    Workers_.ForEach([](CThread* thread) {
        // The flag comes before the wake-up: a worker woken first could check the flag too early
        // and go back to sleep.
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
    // Counts the whole list, so the result is true only if the list was empty before.
    return Workers_.Count() == count;
}

void CNetWorkerPool::OnBegin() { ListenSocket_ = Server_ != nullptr ? Server_->ListeningSocket().GetSocket() : -1; }

void CNetWorkerPool::WriteLiveness() {
    uint32_t now = CSocket::Tick();
    // The first call writes at once. Unsigned subtraction survives the tick's wrap: from
    // 4294967000 to 20000 gives 20296, above 20000, so a line is due.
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
    if (Server_ == nullptr || ListenSocket_ < 0) {
        // Nothing to accept on (any more): only the liveness lines go on.
        ::poll(nullptr, 0, kPollMs);
        return;
    }
    pollfd p{ListenSocket_, POLLIN, 0};
    int ready = ::poll(&p, 1, kPollMs);
    if (ready < 0) {
        if (errno != EINTR)
            Server_->Log("NetTcpServer", "WSAWaitForMultipleEvents Error. _Index = " + std::to_string(ready));
        return;
    }
    if (ready == 0) return;
    // poll reports these three although POLLIN alone was asked for.
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) {
        ListeningSocketLost((p.revents & POLLERR) != 0);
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
    if (!context->SetNonBlocking()) {
        Server_->Log("NetTcpServer",
                     "SetNonBlocking Failed. client ip_addr = " + address + " socket = " + std::to_string(socket));
        return;
    }

    bool placed = false;
    bool failed = false;
    Workers_.ForEach([&](CThread* thread) {
        // Skips the remaining workers once the search is settled; a full worker returns 0, which
        // leaves both flags false, and the next is tried.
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
    if (failed) return;
    if (!placed) {
        CThread* last = Workers_.Last();
        // Indices continue from the last worker: 7 gives 8, and an empty list gives 0.
        auto* worker = new CNetWorker(this, last != nullptr ? last->Index() + 1 : 0);
        Workers_.Add(worker);
        // The worker is filled before it is resumed, so its first pass already has the connection.
        if (worker->AddSocket(context) == 1) {
            context->WorkerId = worker->Index();
            placed = true;
        }
        worker->Resume();
    }
    if (placed) {
        Server_->Contexts().Add(context);
        // Data may have come before the connection joined the list.
        Server_->WakeReaders();
    }
}

void CNetWorkerPool::ListeningSocketLost(bool abnormal) {
    NetTrace::Line(abnormal ? "CNetWorkerPool-------非正常 关闭" : "CNetWorkerPool--------正常 关闭 ");
    // With -1, later passes take the waiting branch of AcceptStep and do not poll a closed number.
    ListenSocket_ = -1;
    Server_->ListeningSocket().Close();
    Server_->Log("TcpServerSocketClosed", "tcp main socket 被关闭。");
}

}  // namespace Zorvik
