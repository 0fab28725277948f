/*
 * Builds the server's parts, connects them and takes them down. Start gets the reader and writer
 * pools running before Listen opens the port and resumes the worker pool. After that the stages
 * call in from their own threads: QueueRequest stores a request and tells the handler, WakeReaders
 * and WakeWriters run a hand-out round on the calling thread, and ConnectionClosed settles what a
 * connection leaves behind. Connections per address, the close observer and the stop flag each
 * have a lock of their own.
 */
#include "zorvik/net/NetServerCore.h"

#include "zorvik/base/Log.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetReaderPool.h"
#include "zorvik/net/NetRequestHandler.h"
#include "zorvik/net/NetSweeper.h"
#include "zorvik/net/NetWorkerPool.h"
#include "zorvik/net/NetWriterPool.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace Zorvik {

CNetServerCore::CNetServerCore(CNetTCPServer& face)
    : face_(face),
      packets_(this),
      contexts_(this),
      readerPool_(std::make_unique<CNetReaderPool>()),
      writerPool_(std::make_unique<CNetWriterPool>()),
      workerPool_(std::make_unique<CNetWorkerPool>()),
      sweeper_(std::make_unique<CNetSweeper>(contexts_)),
      budget_(std::make_shared<CNetAnswerBudget>()) {
    // The budget calls back into the core: the first hook frees room by closing other connections,
    // the second lets requests that were set aside run again.
    budget_->SetHooks([this](CNetContext& newcomer, size_t excess) { return MakeRoom(newcomer, excess); },
                      [this](const CNetContext* context) { ResumeDeferred(context); });
    readerPool_->SetServer(this);
    writerPool_->SetServer(this);
    workerPool_->SetServer(this);
    // The stamps start at the present tick, so a pool that has not yet written its first liveness
    // line does not look long dead.
    uint32_t now = CSocket::Tick();
    ReaderPoolAlive = now;
    WriterPoolAlive = now;
    WorkerPoolAlive = now;
}

CNetServerCore::~CNetServerCore() { Stop(); }

void CNetServerCore::Log(const std::string& name, const std::string& text) {
    if (log_ != nullptr) log_->Write(name, text);
}

bool CNetServerCore::Fail(const std::string& text) {
    Log("CNetTCPServer_Error", text);
    return false;
}

bool CNetServerCore::Start() { return StartPools() && Listen(); }

bool CNetServerCore::StartPools() {
    if (!readerPool_->CreateReaders(initialReaders_)) return Fail("Create ReaderPool ERROR!\n");
    readerPool_->Resume();
    if (!writerPool_->CreateWriters(initialWriters_)) return Fail("Create WriterPool ERROR\n");
    writerPool_->Resume();
    return true;
}

bool CNetServerCore::Listen() {
    // A bound port other than 0 means the server already listens, so a repeated call changes
    // nothing.
    if (boundPort_ != 0) return true;
    if (!listener_.IsValid()) return Fail("Create SOCKET ERROR\n");
    if (!listener_.SetNonBlocking()) return Fail("SVR 设定非阻塞模式失败!\n");
    if (!listener_.SetReuseAddr()) return Fail("SVR Set ReuseAddr Error!\n");
    if (!listener_.SetKeepAlive()) return Fail("SVR Set KeepAlive Error!\n");
    // A socket that was bound before (its listen failed) is not bound again.
    if (listener_.GetBoundPort() == 0 && !listener_.Bind(port_, bindAddress_)) {
        char text[64];
        std::snprintf(text, sizeof text, "SVR Set Port: %d Error!\n", port_);
        return Fail(text);
    }
    // Listening here rather than on the pool's thread, so that a failure
    // reaches the caller.
    if (!listener_.Listen(kListenBacklog)) {
        Log("NetTcpServer", "监听失败");
        return false;
    }
    // Workers that already exist are kept, not created a second time.
    if (workerPool_->Count() == 0 && !workerPool_->CreateWorkers(initialWorkers_))
        return Fail("Create WorkerPool ERROR\n");
    // Read back from the socket because port 0 lets the system choose one. It is set only after
    // every step that can fail, so a failed Listen can be called again.
    boundPort_ = listener_.GetBoundPort();
    workerPool_->Resume();
    return true;
}

void CNetServerCore::Stop() {
    {
        // The lock covers only the flag: the first caller does the work, and later ones, such as
        // the destructor after an explicit Stop, return at once.
        std::lock_guard<std::mutex> hold(stopLock_);
        if (stopped_) return;
        stopped_ = true;
    }
    // No new connections, then every connection shut down so that readers
    // blocked in a receive return at once.
    workerPool_->StopAccepting();
    listener_.Close();
    contexts_.ForEach([](const std::shared_ptr<CNetContext>& context) { context->Shutdown(); });
    sweeper_->Stop();
    // Both pools' passes stop before their threads are deleted, since a pass may add a thread. The
    // packet and connection lists are emptied last because those threads work on their entries.
    readerPool_->Stop();
    writerPool_->Stop();
    readerPool_->StopReaders();
    writerPool_->StopWriters();
    workerPool_->StopWorkers();
    packets_.RemoveAll();
    contexts_.RemoveAll();
}

bool CNetServerCore::Resume() { return sweeper_->Resume(); }

void CNetServerCore::WakeReaders() { readerPool_->Dispatch(); }

void CNetServerCore::WakeWriters() { writerPool_->Dispatch(); }

void CNetServerCore::SetCloseObserver(CNetTCPServer::CloseObserver observer) {
    std::lock_guard<std::mutex> hold(observerLock_);
    closeObserver_ = std::move(observer);
}

void CNetServerCore::SetAnswerBudget(size_t total, size_t perConnection) {
    budget_->SetTotal(total);
    budget_->SetPerConnection(perConnection);
}

bool CNetServerCore::AdmitConnection(CNetContext& context) {
    // With a limit of 0 or less nothing is counted, and AddressCounted stays as it was.
    if (maxPerAddress_ <= 0) return true;
    int open;
    {
        std::lock_guard<std::mutex> hold(addressLock_);
        open = openPerAddress_[context.GetPeerIP()];
        // With a limit of 2, the first two connections find 0 and 1 open and are counted; the
        // third finds 2 and is refused, leaving the count at 2.
        if (open < maxPerAddress_) {
            openPerAddress_[context.GetPeerIP()] = open + 1;
            context.AddressCounted = true;
            return true;
        }
    }
    Log("NetTcpServer", "refused a connection from " + context.GetPeerIP() + ": " + std::to_string(open) +
                            " connections from that address are open");
    return false;
}

void CNetServerCore::ForgetAddress(CNetContext& context) {
    // The exchange gives the count back at most once per admission, even if two threads get here
    // together; a connection that was never counted stops here.
    if (!context.AddressCounted.exchange(false)) return;
    std::lock_guard<std::mutex> hold(addressLock_);
    auto it = openPerAddress_.find(context.GetPeerIP());
    // An address whose count falls to 0 is erased, so the map does not grow with every address
    // ever seen.
    if (it != openPerAddress_.end() && --it->second <= 0) openPerAddress_.erase(it);
}

void CNetServerCore::ConnectionRefused(CNetContext& context) { ForgetAddress(context); }

// Connections whose peers have taken nothing for the longest make room: each
// is shut down here and now, so what it held is free before the answer that
// needed the room is kept.
bool CNetServerCore::MakeRoom(CNetContext& newcomer, size_t excess) {
    // The shared pointers keep the candidates alive after ForEach ends, so sorting and closing
    // happen outside the walk over the list.
    std::vector<std::pair<CNetContext::Clock::time_point, std::shared_ptr<CNetContext>>> holding;
    contexts_.ForEach([&](const std::shared_ptr<CNetContext>& context) {
        if (context.get() != &newcomer && context->WaitingBytes() > 0)
            holding.emplace_back(context->LastProgress(), context);
    });
    std::sort(holding.begin(), holding.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    size_t room = 0;
    // Stops as soon as enough is free: with an excess of 100 and connections that free 60, 0 and
    // 50, room reaches 110 and a fourth is left alone.
    for (size_t i = 0; i < holding.size() && room < excess; ++i) {
        const size_t freed = holding[i].second->GiveUp();
        if (freed == 0) continue;
        room += freed;
        Log("NetTcpServer", "closing " + holding[i].second->GetPeerIP() +
                                ": its answers wait untaken while the unsent answers are over their budget");
    }
    // On false the newcomer is the one to go, but connections already given up stay closed.
    if (room >= excess) return true;
    Log("NetTcpServer", "closing " + newcomer.GetPeerIP() + ": its answer does not fit in the " +
                            std::to_string(budget_->Total()) + " bytes of unsent answers");
    return false;
}

void CNetServerCore::ResumeDeferred(const CNetContext* context) {
    // A null context is not held to one: 5 requests resumed for one connection are reported as 1,
    // but 5 resumed with null are reported as 5.
    int resumed = packets_.ResumeDeferred(context);
    // A connection runs one request at a time: one thread can take them all
    // in turn, more would only set the others aside again.
    if (context != nullptr) resumed = std::min(resumed, 1);
    if (resumed > 0 && handler_ != nullptr) handler_->OnRequestsResumed(face_, resumed);
}

void CNetServerCore::ConnectionClosed(const std::shared_ptr<CNetContext>& context) {
    ForgetAddress(*context);
    // Its requests that waited for it to drain are run (and their answers
    // dropped): they were read.
    context->ResumeWaitingRequests();
    CNetTCPServer::CloseObserver observer;
    {
        // Copied under the lock and called outside it, so an observer that calls SetCloseObserver
        // does not deadlock.
        std::lock_guard<std::mutex> hold(observerLock_);
        observer = closeObserver_;
    }
    if (observer) observer(context);
    sweeper_->Wake();
}

void CNetServerCore::QueueRequest(std::unique_ptr<CNetPacket> packet) {
    CNetPacket* queued = packets_.Push(std::move(packet));
    // Push has taken ownership, so only its returned pointer is used, and a null one is not
    // announced. The handler may answer on this thread, after which the packet must not be
    // touched; hence nothing follows the call.
    if (queued != nullptr && handler_ != nullptr) handler_->OnRequest(face_, *queued);
}

}  // namespace Zorvik
