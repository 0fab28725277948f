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
//   packet to a writer, which sends the answer and lets the packet go.
//
// Every stage is woken as soon as its work arrives; the 10 ms passes of the
// pools are only an upper bound. The server's own thread drops closed
// connections.
//
// This is the server's whole face to its owner and its request handler. The
// stages, its packet and connection lists and its listening socket belong to
// CNetServerCore (NetServerCore.h), which only the server's own sources
// see; tests look inside through CNetTCPServerProbe.
//
// Calling order (owner's thread): construct; SetLog, SetPort, the initial
// counts and the request handler; Start(); Resume() the server's own thread;
// ... Stop() (or the destructor) joins every thread of the server.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Zorvik {

class CLog;
class CNetContext;
class CNetPacket;
class CNetServerCore;
class INetRequestHandler;

class CNetTCPServer {
public:
    static constexpr int kDefaultPort = 9000;
    static constexpr int kDefaultThreads = 5;

    CNetTCPServer();
    // Stop().
    ~CNetTCPServer();

    CNetTCPServer(const CNetTCPServer&) = delete;
    CNetTCPServer& operator=(const CNetTCPServer&) = delete;

    // Owner's thread, before Start. Without a log nothing is logged.
    void SetLog(CLog* log);
    void SetPort(int port);
    // Dotted IPv4 address to listen on; empty (the default): every address.
    void SetBindAddress(std::string address);
    void SetInitialReaders(int count);
    void SetInitialWriters(int count);
    void SetInitialWorkers(int count);
    void SetRequestHandler(INetRequestHandler* handler);
    // Called on a worker thread, with no lock of the server held, each time
    // a connection closes (the peer went, or a close was requested); lets
    // holders of the connection, such as the online-user list, let go of it
    // at once. Must not block. May be set from any thread.
    using CloseObserver = std::function<void(const std::shared_ptr<CNetContext>&)>;
    void SetCloseObserver(CloseObserver observer);
    // Time limit of each header and body receive (10,000 ms).
    void SetReadTimeLimit(int ms);
    // Time a peer has to take each answer frame (10,000 ms) before its
    // connection is closed.
    void SetSendTimeLimit(int ms);
    // Bytes of answers not taken by their peers that all connections
    // together, and each connection, may hold (see CNetAnswerBudget).
    void SetAnswerBudget(size_t total, size_t perConnection);
    // Connections one peer address may have open at once; 0: no limit.
    void SetMaxConnectionsPerAddress(int count);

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
    // Owner's thread, after Start: starts the server's own thread, which
    // drops closed connections.
    bool Resume();
    // Owner's thread: stops accepting, shuts every connection down and joins
    // every thread of the server; then the packets and connections go with
    // it. Packets are the server's: the request handler only borrows them
    // (CNetPacket&, or the pointer TakeRequest gives) and must stop its
    // threads first. Idempotent.
    void Stop();

    // The port actually listened on (useful with port 0); 0 before Start.
    int GetBoundPort() const;

    // The request handler's side (any thread). The oldest new request,
    // taken for an actor (status AtActor), or null; it stays the server's.
    CNetPacket* TakeRequest();
    // Whether a new request waits.
    bool HasRequests();
    // The same without a lock, as last seen (a request may just have been
    // taken): for a thread watching for work.
    bool MayHaveRequests() const;
    // How long (ms) the oldest new request has waited; 0 when none waits.
    uint32_t OldestRequestWait();
    // Requests not yet answered (and answers not yet sent).
    int UnansweredCount() const;

    // What the liveness lines tell (any thread): the threads of each pool,
    // the open connections, the requests not yet answered, and the last
    // signs of life of the pools (ms ticks, set with their liveness lines).
    struct Figures {
        int Readers = 0;
        int Writers = 0;
        int Workers = 0;
        int Connections = 0;
        int Unanswered = 0;
        uint32_t ReaderPoolAlive = 0;
        uint32_t WriterPoolAlive = 0;
        uint32_t WorkerPoolAlive = 0;
    };
    Figures GetFigures() const;

private:
    friend class CNetServerCore;
    std::unique_ptr<CNetServerCore> core_;
};

}  // namespace Zorvik
