#pragma once
// Hands each answered packet of the server to a writer thread, deletes the
// packets answered already (status 5); grows to at most 100 writers, and is
// woken whenever an answer is ready.

#include "zorvik/Thread.h"
#include "zorvik/ThreadList.h"

#include <cstdint>

namespace Zorvik {

class CNetWriter;
class CNetTCPServer;

class CNetWriterPool : public CThread {
public:
    static constexpr int kMaxWriters = 100;
    static constexpr int kParkUpTo = 50;
    static constexpr uint32_t kLivenessMs = 20000;

    CNetWriterPool();
    ~CNetWriterPool() override;

    // Owner, before Start.
    void SetServer(CNetTCPServer* server) { Server_ = server; }
    CNetTCPServer* GetServer() const { return Server_; }

    // Owner, before the pool runs: `count` parked writers 0 ... count-1.
    bool CreateWriters(int count);
    // Any thread.
    int Count() const { return Writers_.Count(); }
    CThreadList& Writers() { return Writers_; }

protected:
    void Run() override;

private:
    void WriteLiveness();
    CNetWriter* NewWriter();
    // Hands the oldest packet of `status` to a writer; false when there is
    // none or no writer can take it now.
    bool HandOut(int status);

    CThreadList Writers_;
    CNetTCPServer* Server_ = nullptr;
    uint32_t LivenessTick_ = 0;
    bool LivenessWritten_ = false;
};

}  // namespace Zorvik
