#pragma once
// A wake-up a thread can sleep on beside a socket (poll on Fd()): any
// thread nudges it, the sleeper drains it once it has woken. Nudges made
// before the sleeper got to its poll are kept until drained.
//
// Nudge: any thread. Fd, Drain: the sleeping thread.

namespace Zorvik {

class CNetNudge {
public:
    CNetNudge();
    ~CNetNudge();
    CNetNudge(const CNetNudge&) = delete;
    CNetNudge& operator=(const CNetNudge&) = delete;

    // -1 when the eventfd could not be made (then nothing wakes the poll).
    int Fd() const { return fd_; }
    void Nudge();
    void Drain();

private:
    int fd_;
};

}  // namespace Zorvik
