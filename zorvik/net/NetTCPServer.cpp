#include "zorvik/net/NetTCPServer.h"

#include "zorvik/base/Log.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetReaderPool.h"
#include "zorvik/net/NetRequestHandler.h"
#include "zorvik/net/NetWorkerPool.h"
#include "zorvik/net/NetWriterPool.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace Zorvik {

CNetTCPServer::CNetTCPServer()
    : Packets_(this),
      Contexts_(this),
      ReaderPool_(std::make_unique<CNetReaderPool>()),
      WriterPool_(std::make_unique<CNetWriterPool>()),
      WorkerPool_(std::make_unique<CNetWorkerPool>()),
      Budget_(std::make_shared<CNetAnswerBudget>()) {
    Budget_->SetHooks([this](CNetContext& newcomer, size_t excess) { return MakeRoom(newcomer, excess); },
                      [this](const CNetContext* context) { ResumeDeferred(context); });
    ReaderPool_->SetServer(this);
    WriterPool_->SetServer(this);
    WorkerPool_->SetServer(this);
    uint32_t now = CSocket::Tick();
    ReaderPoolAlive = now;
    WriterPoolAlive = now;
    WorkerPoolAlive = now;
}

CNetTCPServer::~CNetTCPServer() { Stop(); }

void CNetTCPServer::Log(const std::string& name, const std::string& text) {
    if (Log_ != nullptr) Log_->Write(name, text);
}

bool CNetTCPServer::Fail(const std::string& text) {
    Log("CNetTCPServer_Error", text);
    return false;
}

bool CNetTCPServer::Start() { return StartPools() && Listen(); }

bool CNetTCPServer::StartPools() {
    if (!ReaderPool_->CreateReaders(InitialReaders_)) return Fail("Create ReaderPool ERROR!\n");
    ReaderPool_->Resume();
    if (!WriterPool_->CreateWriters(InitialWriters_)) return Fail("Create WriterPool ERROR\n");
    WriterPool_->Resume();
    return true;
}

bool CNetTCPServer::Listen() {
    if (BoundPort_ != 0) return true;
    if (!Listener_.IsValid()) return Fail("Create SOCKET ERROR\n");
    if (!Listener_.SetNonBlocking()) return Fail("SVR 设定非阻塞模式失败!\n");
    if (!Listener_.SetReuseAddr()) return Fail("SVR Set ReuseAddr Error!\n");
    if (!Listener_.SetKeepAlive()) return Fail("SVR Set KeepAlive Error!\n");
    // A socket that was bound before (its listen failed) is not bound again.
    if (Listener_.GetBoundPort() == 0 && !Listener_.Bind(Port_, BindAddress_)) {
        char text[64];
        std::snprintf(text, sizeof text, "SVR Set Port: %d Error!\n", Port_);
        return Fail(text);
    }
    // Listening here rather than on the pool's thread, so that a failure
    // reaches the caller.
    if (!Listener_.Listen(kListenBacklog)) {
        Log("NetTcpServer", "监听失败");
        return false;
    }
    if (WorkerPool_->Count() == 0 && !WorkerPool_->CreateWorkers(InitialWorkers_))
        return Fail("Create WorkerPool ERROR\n");
    BoundPort_ = Listener_.GetBoundPort();
    WorkerPool_->Resume();
    return true;
}

void CNetTCPServer::Stop() {
    {
        std::lock_guard<std::mutex> hold(StopLock_);
        if (Stopped_) return;
        Stopped_ = true;
    }
    // No new connections, then every connection shut down so that readers
    // blocked in a receive return at once.
    WorkerPool_->StopAccepting();
    Listener_.Close();
    Contexts_.ForEach([](const std::shared_ptr<CNetContext>& context) { context->Shutdown(); });
    CThread::Stop();
    ReaderPool_->Stop();
    WriterPool_->Stop();
    ReaderPool_->StopReaders();
    WriterPool_->StopWriters();
    WorkerPool_->StopWorkers();
    Packets_.RemoveAll();
    Contexts_.RemoveAll();
}

// Connections that went may have held answers nobody read: their memory
// goes back to the system, not only to the heap, at most once a second.
void CNetTCPServer::Run() {
    if (Contexts_.RemoveClosed() > 0) TrimDue_ = true;
    // A closing connection wakes this thread; one a reader still held when
    // it closed goes within a second.
    RestFor(kTrimIntervalMs);
    const uint32_t now = CSocket::Tick();
    if (!TrimDue_ || now - LastTrim_ < kTrimIntervalMs) return;
    TrimDue_ = false;
    LastTrim_ = now;
    ::malloc_trim(0);
}

void CNetTCPServer::WakeReaders() { ReaderPool_->Dispatch(); }

void CNetTCPServer::WakeWriters() { WriterPool_->Dispatch(); }

void CNetTCPServer::SetCloseObserver(CloseObserver observer) {
    std::lock_guard<std::mutex> hold(ObserverLock_);
    CloseObserver_ = std::move(observer);
}

void CNetTCPServer::SetAnswerBudget(size_t total, size_t perConnection) {
    Budget_->SetTotal(total);
    Budget_->SetPerConnection(perConnection);
}

bool CNetTCPServer::AdmitConnection(CNetContext& context) {
    if (MaxPerAddress_ <= 0) return true;
    int open;
    {
        std::lock_guard<std::mutex> hold(AddressLock_);
        open = OpenPerAddress_[context.GetPeerIP()];
        if (open < MaxPerAddress_) {
            OpenPerAddress_[context.GetPeerIP()] = open + 1;
            context.AddressCounted = true;
            return true;
        }
    }
    Log("NetTcpServer", "refused a connection from " + context.GetPeerIP() + ": " + std::to_string(open) +
                            " connections from that address are open");
    return false;
}

void CNetTCPServer::ForgetAddress(CNetContext& context) {
    if (!context.AddressCounted.exchange(false)) return;
    std::lock_guard<std::mutex> hold(AddressLock_);
    auto it = OpenPerAddress_.find(context.GetPeerIP());
    if (it != OpenPerAddress_.end() && --it->second <= 0) OpenPerAddress_.erase(it);
}

void CNetTCPServer::ConnectionRefused(CNetContext& context) { ForgetAddress(context); }

// Connections whose peers have taken nothing for the longest make room: each
// is shut down here and now, so what it held is free before the answer that
// needed the room is kept.
bool CNetTCPServer::MakeRoom(CNetContext& newcomer, size_t excess) {
    std::vector<std::pair<CNetContext::Clock::time_point, std::shared_ptr<CNetContext>>> holding;
    Contexts_.ForEach([&](const std::shared_ptr<CNetContext>& context) {
        if (context.get() != &newcomer && context->WaitingBytes() > 0)
            holding.emplace_back(context->LastProgress(), context);
    });
    std::sort(holding.begin(), holding.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t room = 0;
    for (size_t i = 0; i < holding.size() && room < excess; ++i) {
        const size_t freed = holding[i].second->GiveUp();
        if (freed == 0) continue;
        room += freed;
        Log("NetTcpServer", "closing " + holding[i].second->GetPeerIP() +
                                ": its answers wait untaken while the unsent answers are over their budget");
    }
    if (room >= excess) return true;
    Log("NetTcpServer", "closing " + newcomer.GetPeerIP() + ": its answer does not fit in the " +
                            std::to_string(Budget_->Total()) + " bytes of unsent answers");
    return false;
}

void CNetTCPServer::ResumeDeferred(const CNetContext* context) {
    const int resumed = Packets_.ResumeDeferred(context);
    if (resumed > 0 && Handler_ != nullptr) Handler_->OnRequestsResumed(*this, resumed);
}

void CNetTCPServer::ConnectionClosed(const std::shared_ptr<CNetContext>& context) {
    ForgetAddress(*context);
    // Its requests that waited for it to drain are run (and their answers
    // dropped): they were read.
    context->ResumeWaitingRequests();
    CloseObserver observer;
    {
        std::lock_guard<std::mutex> hold(ObserverLock_);
        observer = CloseObserver_;
    }
    if (observer) observer(context);
    Wake();
}

void CNetTCPServer::QueueRequest(CNetPacket* packet) {
    Packets_.Push(packet);
    if (Handler_ != nullptr) Handler_->OnRequest(*this, *packet);
}

}  // namespace Zorvik
