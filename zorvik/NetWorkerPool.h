#pragma once
// The connection side of the TCP server: accepts connections on the
// listening socket (blocking in poll for at most 10 ms) and hands each to a
// connection worker, adding a worker whenever every worker holds 16.

#include "zorvik/Thread.h"
#include "zorvik/ThreadList.h"

#include <cstdint>

namespace Zorvik {

class CNetTCPServer;
class CNetWorker;

class CNetWorkerPool : public CThread {
public:
    static constexpr int kPollMs = 10;
    static constexpr uint32_t kLivenessMs = 20000;

    CNetWorkerPool();
    ~CNetWorkerPool() override;

    // Owner, before Start.
    void SetServer(CNetTCPServer* server) { Server_ = server; }
    CNetTCPServer* GetServer() const { return Server_; }

    // Owner: `count` running workers 0 ... count-1.
    bool CreateWorkers(int count);
    // Owner: stops and deletes every worker.
    void StopWorkers();
    // Any thread.
    int Count() const { return Workers_.Count(); }
    CThreadList& Workers() { return Workers_; }

    // Pool thread: accepts at most one pending connection.
    void AcceptStep();

protected:
    // Takes the listening socket, which Start has bound and set listening.
    void OnBegin() override;
    void Run() override;

private:
    void WriteLiveness();
    void ListeningSocketLost(bool abnormal);

    CThreadList Workers_;
    CNetTCPServer* Server_ = nullptr;
    int ListenSocket_ = -1;
    uint32_t LivenessTick_ = 0;
    bool LivenessWritten_ = false;
};

}  // namespace Zorvik
