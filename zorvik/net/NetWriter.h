#pragma once
// A writer thread of the TCP server: sends the answer of the packet its pool
// hands it and deletes the packet; then goes on with the next answer, or
// parks until the pool hands it one, or retires when the pool holds more
// than 50 writers.
//
// Parking is a wait on the writer's own signal, not CThread::Suspend: a
// hand-out that comes while the writer is on its way to sleep is kept.

#include "zorvik/net/NetParking.h"
#include "zorvik/base/Thread.h"

namespace Zorvik {

class CNetPacket;
class CNetWriterPool;

class CNetWriter : public CThread {
public:
    CNetWriter(CNetWriterPool* pool, int index);
    ~CNetWriter() override;

    // Writer pool, under its lock: the packet to send next.
    void Assign(CNetPacket* packet) { packet_ = packet; }
    // Writer pool: wakes the writer for the packet just assigned.
    void Unpark() { signal_.Post(); }
    // Any thread: ends the writer's wait for good (it is being stopped).
    void Release() { signal_.Post(); }

    // Writer thread. 1: the send took bytes (also a cut-short send, which
    // closes the connection); 0: nothing was sent; -2: connection failure.
    int WriteFrame(CNetPacket* packet);

protected:
    void Run() override;

private:
    template <class, class>
    friend class CNetPool;
    void WaitForWork() { signal_.Wait(); }

    CNetWriterPool* pool_;
    CNetPacket* packet_ = nullptr;
    CNetParking signal_;
    bool started_ = false;  // under the pool's lock
};

}  // namespace Zorvik
