#pragma once
// The request server's own thread: drops the connections that have closed
// (and that no reader holds any more) from the server's connection list.
// A closing connection wakes it; one a reader still held when it closed
// goes within a second. Connections that went may have held answers nobody
// read: their memory goes back to the system, not only to the heap, at most
// once a second.

#include "zorvik/base/Thread.h"

#include <cstdint>

namespace Zorvik {

class CNetContextList;

class CNetSweeper : public CThread {
public:
    static constexpr uint32_t kTrimIntervalMs = 1000;

    // `contexts` must outlive the sweeper.
    explicit CNetSweeper(CNetContextList& contexts);
    // Stop().
    ~CNetSweeper() override;

protected:
    void Run() override;

private:
    CNetContextList& contexts_;
    // The sweeper's own thread only.
    bool trimDue_ = false;
    uint32_t lastTrim_ = 0;
};

}  // namespace Zorvik
