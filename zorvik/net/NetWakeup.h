#pragma once
// What a connection worker waits on: an epoll set of its connections, each
// armed for one readiness report at a time, plus a wake-up signal (an
// eventfd). The reader that puts a connection back to idle re-arms it here
// itself, so the worker does not have to be woken for that; close requests
// and new connections signal the worker.
//
// Shared by the worker and the connections it watches, so a connection that
// outlives its worker can still call it safely. Every method: any thread.

#include <sys/epoll.h>

#include <cstdint>

namespace Zorvik {

class CNetWakeup {
public:
    CNetWakeup();
    ~CNetWakeup();
    CNetWakeup(const CNetWakeup&) = delete;
    CNetWakeup& operator=(const CNetWakeup&) = delete;

    bool IsValid() const { return Poll_ >= 0 && Signal_ >= 0; }
    void Signal();
    // Worker thread: clears the signal after it has been reported.
    void Drain();

    // Arms `socket` for one report of incoming data or of its close;
    // `context` comes back with the report. Watch adds it; Rearm arms it
    // again for one report of `events` (EPOLLIN, EPOLLRDHUP, EPOLLOUT; none:
    // only an error or hang-up is reported).
    bool Watch(int socket, void* context);
    bool Rearm(int socket, void* context, uint32_t events = EPOLLIN | EPOLLRDHUP);
    void Forget(int socket);

    // Worker thread: waits up to `timeoutMs`; a report with a null context
    // is the wake-up signal. Returns the number of reports, -1 on failure.
    int Wait(epoll_event* events, int max, int timeoutMs);

private:
    int Poll_;
    int Signal_;
};

}  // namespace Zorvik
