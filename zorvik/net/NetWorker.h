#pragma once
// A connection worker of the TCP server: watches up to 16 connections
// (epoll, each connection armed for one report), reads a frame that is
// there whole itself and marks other idle connections with data readable
// for the reader pool, sends what waits in their outboxes as the peers take
// it, and closes connections (the peer's close, a failure, a close request,
// a frame that stopped arriving or an answer not taken within its time
// limit). It waits at most 10 ms at a time and is woken at once when a
// connection has data or asks to be closed.

#include "zorvik/base/Thread.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Zorvik {

class CNetContext;
class CNetWakeup;
class CNetWorkerPool;

class CNetWorker : public CThread {
public:
    static constexpr int kMaxSockets = 16;
    static constexpr int kPollMs = 10;
    static constexpr uint32_t kStatisticsMs = 60000;

    CNetWorker(CNetWorkerPool* pool, int index);
    ~CNetWorker() override;

    // Worker pool thread. 1: taken (Idle); 0: full; -1: failure.
    int AddSocket(const std::shared_ptr<CNetContext>& context);
    // Any thread.
    int SocketCount() const;
    void WakeUp();

protected:
    void Run() override;

private:
    void WriteStatistics();
    // Milliseconds until the next statistics line is due.
    int UntilStatistics() const;
    void Log(const std::string& name, const std::string& text);
    void CloseRequestedAndLate();
    static bool IsLate(const CNetContext& context, std::chrono::steady_clock::time_point now);
    void Serve(const std::shared_ptr<CNetContext>& context, uint32_t events);
    bool ReadHere(const std::shared_ptr<CNetContext>& context, uint32_t events);
    void CloseDrained(const std::shared_ptr<CNetContext>& context);
    void CloseContext(const std::shared_ptr<CNetContext>& context, bool abnormal);

    CNetWorkerPool* pool_;
    std::shared_ptr<CNetWakeup> wakeup_;
    mutable std::mutex lock_;  // guards the slots and the count
    std::array<std::shared_ptr<CNetContext>, kMaxSockets> contexts_;
    int count_ = 0;
    uint32_t statisticsTick_ = 0;
    bool statisticsWritten_ = false;
};

}  // namespace Zorvik
