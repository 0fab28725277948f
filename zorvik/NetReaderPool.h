#pragma once
// Hands each readable connection of the server to a reader thread; grows to
// at most 20 readers, and is woken whenever a connection becomes readable.

#include "zorvik/Thread.h"
#include "zorvik/ThreadList.h"

#include <cstdint>

namespace Zorvik {

class CNetReader;
class CNetTCPServer;

class CNetReaderPool : public CThread {
public:
    static constexpr int kMaxReaders = 20;
    static constexpr int kParkBelow = 16;
    static constexpr uint32_t kLivenessMs = 20000;

    CNetReaderPool();
    ~CNetReaderPool() override;

    // Owner, before Start.
    void SetServer(CNetTCPServer* server) { Server_ = server; }
    CNetTCPServer* GetServer() const { return Server_; }

    // Owner, before the pool runs: `count` parked readers 0 ... count-1.
    bool CreateReaders(int count);
    // Any thread.
    int Count() const { return Readers_.Count(); }
    CThreadList& Readers() { return Readers_; }

protected:
    void Run() override;

private:
    void WriteLiveness();
    CNetReader* NewReader();
    bool HandOut();

    CThreadList Readers_;
    CNetTCPServer* Server_ = nullptr;
    uint32_t LivenessTick_ = 0;
    bool LivenessWritten_ = false;
};

}  // namespace Zorvik
