#include "zorvik/net/NetTCPServer.h"

#include "zorvik/base/Log.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetReaderPool.h"
#include "zorvik/net/NetRequestHandler.h"
#include "zorvik/net/NetWorkerPool.h"
#include "zorvik/net/NetWriterPool.h"

#include <malloc.h>

#include <cstdio>

namespace Zorvik {

CNetTCPServer::CNetTCPServer()
    : Packets_(this),
      Contexts_(this),
      ReaderPool_(std::make_unique<CNetReaderPool>()),
      WriterPool_(std::make_unique<CNetWriterPool>()),
      WorkerPool_(std::make_unique<CNetWorkerPool>()) {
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

void CNetTCPServer::ConnectionClosed(const std::shared_ptr<CNetContext>& context) {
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
