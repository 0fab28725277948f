#pragma once
// The inside of the request server (CNetTCPServer): its listening socket,
// its packet and connection lists, its three pools and the hooks through
// which the stages (workers, readers, writers, the intake and the threads
// that follow a connection) reach one another. Only the server's own
// sources include this header; the owner and the request handler see the
// public face, tests look in through CNetTCPServerProbe.
//
// It owns the server's own thread (CNetSweeper, resumed by
// CNetTCPServer::Resume), which drops closed connections.

#include "zorvik/net/NetAnswerBudget.h"
#include "zorvik/net/NetContextList.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/net/PacketList.h"
#include "zorvik/net/TCPServerSocket.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Zorvik {

class CLog;
class CNetContext;
class CNetPacket;
class CNetReaderPool;
class CNetSweeper;
class CNetWorkerPool;
class CNetWriterPool;
class INetRequestHandler;

class CNetServerCore {
public:
    static constexpr int kListenBacklog = 6400;

    // `face`: the public server that owns this core; the request handler
    // is handed it.
    explicit CNetServerCore(CNetTCPServer& face);
    // Stop().
    ~CNetServerCore();

    CNetServerCore(const CNetServerCore&) = delete;
    CNetServerCore& operator=(const CNetServerCore&) = delete;

    // The core of `server` (the stages reached from the public face).
    static CNetServerCore& Of(CNetTCPServer& server) { return *server.core_; }

    // Owner, before Start (through the public face).
    void SetLog(CLog* log) { log_ = log; }
    CLog* GetLog() const { return log_; }
    void SetPort(int port) { port_ = port; }
    int GetPort() const { return port_; }
    void SetBindAddress(std::string address) { bindAddress_ = std::move(address); }
    void SetInitialReaders(int count) { initialReaders_ = count; }
    void SetInitialWriters(int count) { initialWriters_ = count; }
    void SetInitialWorkers(int count) { initialWorkers_ = count; }
    void SetRequestHandler(INetRequestHandler* handler) { handler_ = handler; }
    void SetCloseObserver(CNetTCPServer::CloseObserver observer);
    void SetReadTimeLimit(int ms) { readTimeLimit_ = ms; }
    int GetReadTimeLimit() const { return readTimeLimit_; }
    void SetSendTimeLimit(int ms) { sendTimeLimit_ = ms; }
    int GetSendTimeLimit() const { return sendTimeLimit_; }
    void SetAnswerBudget(size_t total, size_t perConnection);
    const std::shared_ptr<CNetAnswerBudget>& SharedAnswerBudget() const { return budget_; }
    void SetMaxConnectionsPerAddress(int count) { maxPerAddress_ = count; }

    // As CNetTCPServer's.
    bool Start();
    bool StartPools();
    bool Listen();
    bool Resume();
    void Stop();
    int GetBoundPort() const { return boundPort_; }

    CPacketList& Packets() { return packets_; }
    CNetContextList& Contexts() { return contexts_; }
    CTCPServerSocket& ListeningSocket() { return listener_; }
    CNetReaderPool& ReaderPool() { return *readerPool_; }
    CNetWriterPool& WriterPool() { return *writerPool_; }
    CNetWorkerPool& WorkerPool() { return *workerPool_; }

    // Stages' hooks (any thread).
    void WakeReaders();
    void WakeWriters();
    void ConnectionClosed(const std::shared_ptr<CNetContext>& context);
    // Worker pool thread, for a connection just accepted from `address`:
    // false when that address has as many open as it may (the connection
    // is to be refused). A connection admitted is counted until
    // ConnectionClosed, or ConnectionRefused when it never joined.
    bool AdmitConnection(CNetContext& context);
    void ConnectionRefused(CNetContext& context);
    // Reader thread: queues the request (status New), which the list owns
    // from now on, and hands it to the handler.
    void QueueRequest(std::unique_ptr<CNetPacket> packet);
    // Logs `text` under `name` when a log is set.
    void Log(const std::string& name, const std::string& text);

    // Last signs of life of the pools (ms ticks), set with their liveness lines.
    std::atomic<uint32_t> ReaderPoolAlive{0};
    std::atomic<uint32_t> WriterPoolAlive{0};
    std::atomic<uint32_t> WorkerPoolAlive{0};

private:
    bool Fail(const std::string& text);
    // The answer budget's part: closing stalled connections for room, and
    // waking the handler for requests that waited.
    bool MakeRoom(CNetContext& newcomer, size_t excess);
    void ResumeDeferred(const CNetContext* context);
    void ForgetAddress(CNetContext& context);

    CNetTCPServer& face_;
    CTCPServerSocket listener_;
    CPacketList packets_;
    CNetContextList contexts_;
    std::unique_ptr<CNetReaderPool> readerPool_;
    std::unique_ptr<CNetWriterPool> writerPool_;
    std::unique_ptr<CNetWorkerPool> workerPool_;
    std::unique_ptr<CNetSweeper> sweeper_;  // after contexts_: it sweeps them
    CLog* log_ = nullptr;
    INetRequestHandler* handler_ = nullptr;
    std::mutex observerLock_;
    CNetTCPServer::CloseObserver closeObserver_;
    std::string bindAddress_;
    int port_ = CNetTCPServer::kDefaultPort;
    int boundPort_ = 0;
    int initialReaders_ = CNetTCPServer::kDefaultThreads;
    int initialWriters_ = CNetTCPServer::kDefaultThreads;
    int initialWorkers_ = CNetTCPServer::kDefaultThreads;
    int readTimeLimit_ = 10000;
    int sendTimeLimit_ = 10000;
    std::shared_ptr<CNetAnswerBudget> budget_;
    int maxPerAddress_ = 0;
    std::mutex addressLock_;
    std::unordered_map<std::string, int> openPerAddress_;  // under addressLock_
    std::mutex stopLock_;
    bool stopped_ = false;
};

}  // namespace Zorvik
