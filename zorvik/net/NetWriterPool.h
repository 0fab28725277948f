#pragma once
// Hands each answered packet of the server to a writer thread and deletes
// the packets answered already (status Discard). An answer that becomes ready is
// handed to a parked writer at once; busy writers go on with waiting answers
// themselves; the pool's own pass (every 10 ms) writes the liveness line,
// deletes retired writers and adds a writer (at most 100) when answers wait
// and no writer is parked.

#include "zorvik/base/Thread.h"
#include "zorvik/base/ThreadList.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace Zorvik {

class CNetPacket;
class CNetTCPServer;
class CNetWriter;

class CNetWriterPool : public CThread {
public:
    static constexpr int kMaxWriters = 100;
    static constexpr int kParkUpTo = 50;
    static constexpr uint32_t kLivenessMs = 20000;
    static constexpr int kRetireIdleMs = 10000;

    CNetWriterPool();
    ~CNetWriterPool() override;

    // Owner, before Start.
    void SetServer(CNetTCPServer* server) { Server_ = server; }
    CNetTCPServer* GetServer() const { return Server_; }

    // Owner, before the pool runs: `count` parked writers 0 ... count-1.
    bool CreateWriters(int count);
    // Owner, before the pool runs (tests): how long a parked writer waits
    // before it may retire.
    void SetRetireIdle(int ms) { RetireIdleMs_ = ms; }
    // Owner: stops and deletes every writer.
    void StopWriters();

    // Any thread: deletes discarded packets and hands answers to parked
    // writers now.
    void Dispatch();
    // Writer thread, after its job: takes the next answer for it (true), or
    // parks it (waits until a hand-out or the stop) or retires it (false;
    // its stop flag is set).
    bool NextJob(CNetWriter* writer);

    // Any thread.
    int Count() const { return Writers_.Count(); }
    int ParkedCount();
    CThreadList& Writers() { return Writers_; }

protected:
    void Run() override;

private:
    void WriteLiveness();
    // Milliseconds until the next liveness line is due.
    int UntilLiveness() const;
    void DeleteDiscarded();
    // The oldest answer (success path first), taken with status AtWriter; or null.
    CNetPacket* TakeAnswer();
    void AssignLocked(CNetWriter* writer, CNetPacket* packet);

    CThreadList Writers_;
    CNetTCPServer* Server_ = nullptr;
    std::mutex Lock_;                  // guards Parked_ and every hand-out
    std::vector<CNetWriter*> Parked_;  // the last parked at the back
    // Writers not retiring (a retired one stays in the list until the pass
    // deletes it, and must not make others retire too).
    int Living_ = 0;
    int RetireIdleMs_ = kRetireIdleMs;
    uint32_t LivenessTick_ = 0;
    bool LivenessWritten_ = false;
};

}  // namespace Zorvik
