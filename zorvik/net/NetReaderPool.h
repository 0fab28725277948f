#pragma once
// Hands each readable connection of the server to a reader thread. A
// connection turning readable is handed to a parked reader at once; busy
// readers go on with waiting connections themselves; the pool's own pass
// (every 10 ms) writes the liveness line, deletes retired readers and adds a
// reader (at most 20) when connections wait and no reader is parked.

#include "zorvik/net/NetPool.h"
#include "zorvik/net/NetReader.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Zorvik {

class CNetContext;

class CNetReaderPool : public CNetPool<CNetReader, std::shared_ptr<CNetContext>> {
public:
    static constexpr int kMaxReaders = 20;
    static constexpr int kParkBelow = 16;

    CNetReaderPool();
    ~CNetReaderPool() override;

    // Owner, before the pool runs: `count` parked readers 0 ... count-1.
    bool CreateReaders(int count) { return CreateWorkers(count); }
    // Owner: stops and deletes every reader.
    void StopReaders() { StopWorkers(); }
    // Any thread.
    CThreadList& Readers() { return workers_; }

protected:
    CNetReader* NewWorker(int index) override { return new CNetReader(this, index); }
    // The oldest readable connection, taken (Reading); null when none.
    std::shared_ptr<CNetContext> TakeJob() override;
    bool JobWaiting() override;
    void Stamp(CNetReader& reader, std::shared_ptr<CNetContext>& context) override;
    // A reader that finishes its job retires when the pool holds 16 or more.
    bool Surplus(int living) const override { return living >= kParkBelow; }
    std::string LivenessLine(uint32_t now) override;
    void NoneParked() override;
};

}  // namespace Zorvik
