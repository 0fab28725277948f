#pragma once
// The client process's processor load: its user and system time over the
// time since the last measurement, spread over two processors. A call less
// than 700 ms after the measurement started answers 0 and keeps measuring.
// GUI thread (the main window's gauge timer).

#include <cstdint>
#include <functional>

namespace Client {

class TCPUUsage {
public:
    // Milliseconds of a steady clock, and the process's processor time in
    // 100-nanosecond units (0 when it cannot be read).
    using Clock = std::function<int64_t()>;

    TCPUUsage();
    TCPUUsage(Clock now, Clock processTime) : now_(std::move(now)), processTime_(std::move(processTime)) {}

    // The load since the last measurement in percent, 0 on the first call.
    int GetUsage();

    // The running process's user plus system time from /proc/self/stat.
    static int64_t ProcessTime();

private:
    Clock now_;
    Clock processTime_;
    int64_t tick_ = 0;
    int64_t lastProcessTime_ = 0;
};

}  // namespace Client
