#pragma once
// Hands each answered packet of the server to a writer thread and deletes
// the packets answered already (status Discard). An answer that becomes ready is
// handed to a parked writer at once; busy writers go on with waiting answers
// themselves; the pool's own pass (every 10 ms) writes the liveness line,
// deletes retired writers and adds a writer (at most 100) when answers wait
// and no writer is parked.

#include "zorvik/net/NetPool.h"
#include "zorvik/net/NetWriter.h"

#include <cstdint>
#include <string>

namespace Zorvik {

class CNetPacket;

class CNetWriterPool : public CNetPool<CNetWriter, CNetPacket*> {
public:
    static constexpr int kMaxWriters = 100;
    static constexpr int kParkUpTo = 50;

    CNetWriterPool();
    ~CNetWriterPool() override;

    // Owner, before the pool runs: `count` parked writers 0 ... count-1.
    bool CreateWriters(int count) { return CreateWorkers(count); }
    // Owner: stops and deletes every writer.
    void StopWriters() { StopWorkers(); }
    // Any thread.
    CThreadList& Writers() { return workers_; }

protected:
    CNetWriter* NewWorker(int index) override { return new CNetWriter(this, index); }
    // The oldest answer (success path first), taken with status AtWriter; or null.
    CNetPacket* TakeJob() override;
    bool JobWaiting() override;
    void Stamp(CNetWriter& writer, CNetPacket*& packet) override;
    // A writer that finishes its job retires when the pool holds more than 50.
    bool Surplus(int living) const override { return living > kParkUpTo; }
    std::string LivenessLine(uint32_t now) override;
    // Deletes the discarded packets.
    void BeforeDispatch() override;
};

}  // namespace Zorvik
