/*
 * Each pass removes closed connections, rests, then trims the heap if a removal has made that due.
 */
#include "zorvik/net/NetSweeper.h"

#include "zorvik/net/NetContextList.h"
#include "zorvik/net/Socket.h"

#include <malloc.h>

namespace Zorvik {

CNetSweeper::CNetSweeper(CNetContextList& contexts) : contexts_(contexts) {}

CNetSweeper::~CNetSweeper() { Stop(); }

void CNetSweeper::Run() {
    if (contexts_.RemoveClosed() > 0) trimDue_ = true;
    RestFor(kTrimIntervalMs);
    const uint32_t now = CSocket::Tick();
    // Unsigned subtraction survives a tick wrap-around; returning here leaves trimDue_ set for a
    // later pass.
    if (!trimDue_ || now - lastTrim_ < kTrimIntervalMs) return;
    trimDue_ = false;
    lastTrim_ = now;
    ::malloc_trim(0);
}

}  // namespace Zorvik
