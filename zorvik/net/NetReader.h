#pragma once
// A reader thread of the TCP server: reads one frame from the connection
// its pool hands it and turns it into a packet (status New); then goes on with
// the next readable connection, or parks until the pool hands it one, or
// retires when the pool holds 16 readers or more.
//
// Parking is a wait on the reader's own signal, not CThread::Suspend: a
// hand-out that comes while the reader is on its way to sleep is kept, so
// no connection waits for the pool's next pass.

#include "zorvik/net/NetParking.h"
#include "zorvik/base/Thread.h"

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
    void Assign(std::shared_ptr<CNetContext> context) { context_ = std::move(context); }
    // Reader pool: wakes the reader for the connection just assigned (starts
    // it the first time).
    void Unpark();
    // Any thread: ends the reader's wait for good (it is being stopped).
    void Release() { signal_.Post(); }

    // Reader thread: NetIntake::ReadFrame on the connection it holds.
    int ReadFrame(const std::shared_ptr<CNetContext>& context);

protected:
    void Run() override;

private:
    template <class, class>
    friend class CNetPool;
    void Finish(const std::shared_ptr<CNetContext>& context, int result);
    void WaitForWork() { signal_.Wait(); }

    CNetReaderPool* pool_;
    std::shared_ptr<CNetContext> context_;
    CNetParking signal_;
    bool started_ = false;  // under the pool's lock
    std::string buffer_;
};

}  // namespace Zorvik
