#pragma once
// A reader thread of the TCP server: reads one frame from the connection
// its pool hands it, turns it into a packet (status 0), and parks again, or
// retires when the pool holds 16 readers or more.

#include "zorvik/Thread.h"

#include <memory>

namespace Zorvik {

class CNetContext;
class CNetReaderPool;

class CNetReader : public CThread {
public:
    CNetReader(CNetReaderPool* pool, int index);
    ~CNetReader() override;

    // Reader pool thread, while the reader is parked, before Resume.
    void Assign(std::shared_ptr<CNetContext> context) { Context_ = std::move(context); }

    // Reader thread. 1: a frame became a packet; 0: nothing usable (time-out,
    // only skipped blocks, or a frame of three zero lengths); -2: the
    // connection failed or its byte stream is out of step (cut-short header
    // or body, an oversized frame): it is to be closed.
    int ReadFrame(const std::shared_ptr<CNetContext>& context);

protected:
    void Run() override;

private:
    void Release(const std::shared_ptr<CNetContext>& context, int result);

    CNetReaderPool* Pool_;
    std::shared_ptr<CNetContext> Context_;
};

}  // namespace Zorvik
