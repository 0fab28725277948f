#pragma once
// The service's request server. It listens on one TCP port and moves each
// request through its stages:
//
//   worker pool accepts -> a worker sees data: a frame there whole it reads
//   itself, otherwise it marks the connection readable (Readable) and the
//   reader pool hands it to a reader -> the packet (status New) is queued and
//   handed to the request handler -> the handler answers (ReplyOK or ReplyError, or
//   SendReplyNow) -> an actor sends the answer itself when the connection is
//   free (CNetPacket::DeliverAnswer); otherwise the writer pool hands the
//   packet to a writer, which sends the answer and deletes the packet.
//
// Every stage is woken as soon as its work arrives; the 10 ms passes of the
// pools are only an upper bound. The server's own thread deletes closed
// connections.
//
// Calling order (owner's thread): construct; SetLog, SetPort, the initial
// counts and the request handler; Start(); Resume() the server's own thread;
// ... Stop() (or the destructor) joins every thread of the server.

#include "zorvik/net/NetAnswerBudget.h"
#include "zorvik/net/NetContextList.h"
#include "zorvik/net/PacketList.h"
#include "zorvik/net/TCPServerSocket.h"
#include "zorvik/base/Thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace Zorvik {

class CLog;
class CNetContext;
class CNetPacket;
class CNetReaderPool;
class CNetWorkerPool;
class CNetWriterPool;
class INetRequestHandler;

class CNetTCPServer : public CThread {
public:
    static constexpr int kDefaultPort = 9000;
    static constexpr int kDefaultThreads = 5;
    static constexpr int kListenBacklog = 6400;

    CNetTCPServer();
    // Stop().
    ~CNetTCPServer() override;

    // Owner, before Start. Without a log nothing is logged.
    void SetLog(CLog* log) { log_ = log; }
    CLog* GetLog() const { return log_; }
    void SetPort(int port) { port_ = port; }
    int GetPort() const { return port_; }
    // Dotted IPv4 address to listen on; empty (the default): every address.
    void SetBindAddress(std::string address) { bindAddress_ = std::move(address); }
    void SetInitialReaders(int count) { initialReaders_ = count; }
    void SetInitialWriters(int count) { initialWriters_ = count; }
    void SetInitialWorkers(int count) { initialWorkers_ = count; }
    void SetRequestHandler(INetRequestHandler* handler) { handler_ = handler; }
    // Any thread. Called on a worker thread, with no lock of the server
    // held, each time a connection closes (the peer went, or a close was
    // requested); lets holders of the connection, such as the online-user
    // list, let go of it at once. Must not block.
    using CloseObserver = std::function<void(const std::shared_ptr<CNetContext>&)>;
    void SetCloseObserver(CloseObserver observer);
    // Time limit of each header and body receive (10,000 ms).
    void SetReadTimeLimit(int ms) { readTimeLimit_ = ms; }
    int GetReadTimeLimit() const { return readTimeLimit_; }
    // Time a peer has to take each answer frame (10,000 ms) before its
    // connection is closed.
    void SetSendTimeLimit(int ms) { sendTimeLimit_ = ms; }
    int GetSendTimeLimit() const { return sendTimeLimit_; }
    // Bytes of answers not taken by their peers that all connections
    // together, and each connection, may hold (see CNetAnswerBudget).
    void SetAnswerBudget(size_t total, size_t perConnection);
    const std::shared_ptr<CNetAnswerBudget>& SharedAnswerBudget() const { return budget_; }
    // Connections one peer address may have open at once; 0: no limit.
    void SetMaxConnectionsPerAddress(int count) { maxPerAddress_ = count; }

    // Owner's thread, once: StartPools, then Listen. A failing step is
    // logged under "CNetTCPServer_Error" and ends Start with false (what was
    // started keeps running until Stop).
    bool Start();
    // Owner's thread, once: starts the reader and writer pools.
    bool StartPools();
    // Owner's thread, after StartPools: sets up the listening socket, starts
    // the workers and the worker pool. When it failed (the port was taken)
    // it may be called again; true at once when already listening.
    bool Listen();
    // Owner's thread (any thread but the server's own): stops accepting,
    // shuts every connection down and joins every thread of the server;
    // then the packets and connections go with it. Packets are the server's:
    // the request handler only borrows them (CNetPacket&, or a pointer taken
    // from the list), so its threads stop first. Idempotent.
    void Stop();

    // The port actually listened on (useful with port 0); 0 before Start.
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
    // Reader thread: queues the request (status New), which the packet list
    // owns from now on, and hands it to the handler.
    void QueueRequest(std::unique_ptr<CNetPacket> packet);
    // Logs `text` under `name` when a log is set.
    void Log(const std::string& name, const std::string& text);

    // Last signs of life of the pools (ms ticks), set with their liveness lines.
    std::atomic<uint32_t> ReaderPoolAlive{0};
    std::atomic<uint32_t> WriterPoolAlive{0};
    std::atomic<uint32_t> WorkerPoolAlive{0};

protected:
    void Run() override;

private:
    bool Fail(const std::string& text);
    // The answer budget's part: closing stalled connections for room, and
    // waking the handler for requests that waited.
    bool MakeRoom(CNetContext& newcomer, size_t excess);
    void ResumeDeferred(const CNetContext* context);
    void ForgetAddress(CNetContext& context);

    CTCPServerSocket listener_;
    CPacketList packets_;
    CNetContextList contexts_;
    std::unique_ptr<CNetReaderPool> readerPool_;
    std::unique_ptr<CNetWriterPool> writerPool_;
    std::unique_ptr<CNetWorkerPool> workerPool_;
    CLog* log_ = nullptr;
    INetRequestHandler* handler_ = nullptr;
    std::mutex observerLock_;
    CloseObserver closeObserver_;
    std::string bindAddress_;
    int port_ = kDefaultPort;
    int boundPort_ = 0;
    int initialReaders_ = kDefaultThreads;
    int initialWriters_ = kDefaultThreads;
    int initialWorkers_ = kDefaultThreads;
    int readTimeLimit_ = 10000;
    int sendTimeLimit_ = 10000;
    std::shared_ptr<CNetAnswerBudget> budget_;
    int maxPerAddress_ = 0;
    std::mutex addressLock_;
    std::unordered_map<std::string, int> openPerAddress_;  // under addressLock_
    std::mutex stopLock_;
    bool stopped_ = false;
    // The server's own thread only.
    static constexpr uint32_t kTrimIntervalMs = 1000;
    bool trimDue_ = false;
    uint32_t lastTrim_ = 0;
};

}  // namespace Zorvik
