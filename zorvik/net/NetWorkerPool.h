#pragma once
// The connection side of the TCP server: accepts connections on the
// listening socket and hands each to a connection worker, adding a worker
// whenever every worker holds 16. Between connections it sleeps in poll
// until its next liveness line is due, or until it is woken to stop.

#include "zorvik/base/Thread.h"
#include "zorvik/base/ThreadList.h"

#include <cstdint>

namespace Zorvik {

class CNetServerCore;
class CNetWorker;

class CNetWorkerPool : public CThread {
public:
    static constexpr uint32_t kLivenessMs = 20000;

    CNetWorkerPool();
    ~CNetWorkerPool() override;

    // Owner, before Start.
    void SetServer(CNetServerCore* server) { server_ = server; }
    CNetServerCore* GetServer() const { return server_; }

    // Owner: `count` running workers 0 ... count-1.
    bool CreateWorkers(int count);
    // Owner: stops and deletes every worker.
    void StopWorkers();
    // Any thread.
    int Count() const { return workers_.Count(); }
    CThreadList& Workers() { return workers_; }

    // Pool thread: accepts at most one pending connection.
    void AcceptStep();
    // Any thread: sets the stop flag and wakes the pool from its poll, then
    // waits for its thread to end (CThread::Stop).
    void StopAccepting();

protected:
    // Takes the listening socket, which Start has bound and set listening.
    void OnBegin() override;
    void Run() override;

private:
    void WriteLiveness();
    void ListeningSocketLost(bool abnormal);
    // Milliseconds until the next liveness line is due.
    int UntilLiveness() const;
    // Waits for the listening socket (when there is one) or the wake-up
    // signal; the listening socket's poll events, 0 on a time-out or a
    // wake-up, -1 on failure.
    int WaitForConnection();

    CThreadList workers_;
    CNetServerCore* server_ = nullptr;
    int listenSocket_ = -1;
    int signal_ = -1;  // eventfd: wakes the pool's poll
    uint32_t livenessTick_ = 0;
    bool livenessWritten_ = false;
};

}  // namespace Zorvik
