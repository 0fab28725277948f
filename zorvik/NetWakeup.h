#pragma once
// A wake-up signal that a thread blocked in poll() can watch beside its
// sockets (an eventfd). Shared by the worker that waits on it and by the
// connections it watches, so a connection that outlives its worker can still
// signal safely.
//
// Signal: any thread. Drain: the waiting thread.

namespace Zorvik {

class CNetWakeup {
public:
    CNetWakeup();
    ~CNetWakeup();
    CNetWakeup(const CNetWakeup&) = delete;
    CNetWakeup& operator=(const CNetWakeup&) = delete;

    bool IsValid() const { return Fd_ >= 0; }
    int Fd() const { return Fd_; }
    void Signal();
    void Drain();

private:
    int Fd_;
};

}  // namespace Zorvik
