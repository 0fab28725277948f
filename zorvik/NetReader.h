#pragma once
// A reader thread of the TCP server: reads one frame from the connection
// its pool hands it and turns it into a packet (status 0); then goes on with
// the next readable connection, or parks until the pool hands it one, or
// retires when the pool holds 16 readers or more.
//
// Parking is a wait on the reader's own signal, not CThread::Suspend: a
// hand-out that comes while the reader is on its way to sleep is kept, so
// no connection waits for the pool's next pass.

#include "zorvik/Frame.h"
#include "zorvik/NetParking.h"
#include "zorvik/Thread.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Zorvik {

class CNetContext;
class CNetReaderPool;

class CNetReader : public CThread {
public:
    CNetReader(CNetReaderPool* pool, int index);
    ~CNetReader() override;

    // Reader pool, under its lock: the connection to read next.
    void Assign(std::shared_ptr<CNetContext> context) { Context_ = std::move(context); }
    // Reader pool: wakes the reader for the connection just assigned (starts
    // it the first time).
    void Unpark();
    // Any thread: ends the reader's wait for good (it is being stopped).
    void Release() { Signal_.Post(); }

    // Reader thread: reads what has arrived, up to the end of one frame, and
    // never waits for more (a partial frame stays with the connection). 1: a
    // frame became a packet; 0: no frame complete yet (or skipped blocks, a
    // frame of three zero lengths, or the connection is held at its send
    // bound); -2: the connection failed or its byte stream is out of step
    // (a header or body not complete within the read time limit, an
    // oversized frame): it is to be closed.
    int ReadFrame(const std::shared_ptr<CNetContext>& context);

protected:
    void Run() override;

private:
    friend class CNetReaderPool;
    void Finish(const std::shared_ptr<CNetContext>& context, int result);
    void WaitForWork() { Signal_.Wait(); }
    void QueueFrame(const std::shared_ptr<CNetContext>& context, Frame frame);

    // Bytes one hand-out reads at most.
    static constexpr size_t kReadBudget = 1u << 20;

    CNetReaderPool* Pool_;
    std::shared_ptr<CNetContext> Context_;
    CNetParking Signal_;
    bool Started_ = false;  // under the pool's lock
    std::string Buffer_;
};

}  // namespace Zorvik
