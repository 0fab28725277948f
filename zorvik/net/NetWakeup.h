#pragma once
// What a connection worker waits on: an epoll set of its connections, each
// reported when something new happens on it (edge-triggered: data arriving,
// the peer's close, room to send) for the events it is armed for, plus a
// wake-up signal (an eventfd). Arming a connection again reports at once
// what is there already. The reader that puts a connection back to idle
// re-arms it here itself, so the worker does not have to be woken for that;
// close requests and new connections signal the worker.
//
// Shared by the worker and the connections it watches, so a connection that
// outlives its worker can still call it safely. Every method: any thread.

#include "zorvik/net/NetNudge.h"

#include <sys/epoll.h>

#include <cstdint>

namespace Zorvik {

class CNetWakeup {
public:
    CNetWakeup();
    ~CNetWakeup();
    CNetWakeup(const CNetWakeup&) = delete;
    CNetWakeup& operator=(const CNetWakeup&) = delete;

    bool IsValid() const { return poll_ >= 0 && signal_.Fd() >= 0; }
    void Signal() { signal_.Nudge(); }
    // Worker thread: clears the signal after it has been reported.
    void Drain() { signal_.Drain(); }

    // Arms `socket` for reports of incoming data or of its close; `context`
    // comes back with each report. Watch adds it; Rearm arms it for `events`
    // (EPOLLIN, EPOLLRDHUP, EPOLLOUT; none: only an error or hang-up is
    // reported) and reports at once what of them is there already.
    bool Watch(int socket, void* context);
    bool Rearm(int socket, void* context, uint32_t events = EPOLLIN | EPOLLRDHUP);
    void Forget(int socket);

    // Worker thread: waits up to `timeoutMs`; a report with a null context
    // is the wake-up signal. Returns the number of reports, -1 on failure.
    int Wait(epoll_event* events, int max, int timeoutMs);

private:
    int poll_;
    CNetNudge signal_;
};

}  // namespace Zorvik
