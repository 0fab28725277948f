#pragma once
// Hands each readable connection of the server to a reader thread. A
// connection turning readable is handed to a parked reader at once; busy
// readers go on with waiting connections themselves; the pool's own pass
// (every 10 ms) writes the liveness line, deletes retired readers and adds a
// reader (at most 20) when connections wait and no reader is parked.

#include "zorvik/base/Thread.h"
#include "zorvik/base/ThreadList.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Zorvik {

class CNetContext;
class CNetReader;
class CNetTCPServer;

class CNetReaderPool : public CThread {
public:
    static constexpr int kMaxReaders = 20;
    static constexpr int kParkBelow = 16;
    static constexpr uint32_t kLivenessMs = 20000;
    static constexpr int kRetireIdleMs = 10000;

    CNetReaderPool();
    ~CNetReaderPool() override;

    // Owner, before Start.
    void SetServer(CNetTCPServer* server) { Server_ = server; }
    CNetTCPServer* GetServer() const { return Server_; }

    // Owner, before the pool runs: `count` parked readers 0 ... count-1.
    bool CreateReaders(int count);
    // Owner, before the pool runs (tests): how long a parked reader waits
    // before it may retire.
    void SetRetireIdle(int ms) { RetireIdleMs_ = ms; }
    // Owner: stops and deletes every reader.
    void StopReaders();

    // Any thread: hands readable connections to parked readers now.
    void Dispatch();
    // Reader thread, after its job: takes the next readable connection for
    // it (true), or parks it (waits until a hand-out or the stop) or retires
    // it (false; its stop flag is set).
    bool NextJob(CNetReader* reader);

    // Any thread.
    int Count() const { return Readers_.Count(); }
    int ParkedCount();
    CThreadList& Readers() { return Readers_; }

protected:
    void Run() override;

private:
    void WriteLiveness();
    // Milliseconds until the next liveness line is due.
    int UntilLiveness() const;
    std::shared_ptr<CNetContext> TakeReadable();
    // Under Lock_: gives `context` to `reader`; the caller wakes it.
    void AssignLocked(CNetReader* reader, std::shared_ptr<CNetContext> context);
    void Wake(CNetReader* reader, bool start);

    CThreadList Readers_;
    CNetTCPServer* Server_ = nullptr;
    std::mutex Lock_;                  // guards Parked_ and every hand-out
    std::vector<CNetReader*> Parked_;  // the last parked at the back
    // Readers not retiring (a retired one stays in the list until the pass
    // deletes it, and must not make others retire too).
    int Living_ = 0;
    int RetireIdleMs_ = kRetireIdleMs;
    uint32_t LivenessTick_ = 0;
    bool LivenessWritten_ = false;
};

}  // namespace Zorvik
