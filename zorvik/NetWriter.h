#pragma once
// A writer thread of the TCP server: sends the answer of the packet its pool
// hands it, deletes the packet, and parks again, or retires when the pool
// holds more than 50 writers.

#include "zorvik/Thread.h"

namespace Zorvik {

class CNetPacket;
class CNetWriterPool;

class CNetWriter : public CThread {
public:
    CNetWriter(CNetWriterPool* pool, int index);
    ~CNetWriter() override;

    // Writer pool thread, while the writer is parked, before Resume.
    void Assign(CNetPacket* packet) { Packet_ = packet; }

    // Writer thread. 1: the send took bytes (also a cut-short send, which
    // closes the connection); 0: nothing was sent; -2: connection failure.
    int WriteFrame(CNetPacket* packet);

protected:
    void Run() override;

private:
    CNetWriterPool* Pool_;
    CNetPacket* Packet_ = nullptr;
};

}  // namespace Zorvik
