#pragma once
// What a connection still has to send: whole frames queued behind each
// other, handed to the socket without blocking as the peer takes them. A
// frame at the head of the queue must be taken whole within its time limit
// from the moment it became the head; the connection's worker closes a
// connection whose head frame is late.
//
// Not thread-safe: the connection guards it with its send lock.

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace Zorvik {

class CNetOutbox {
public:
    using Clock = std::chrono::steady_clock;

    // Queues `frame` from byte `offset` on (what the socket did not take).
    void Push(std::string frame, size_t offset, std::chrono::milliseconds limit, Clock::time_point now);
    // Sends what the socket takes now. The bytes sent, or CSocket's
    // kConnectionFailure.
    long Flush(int socket, Clock::time_point now);
    void Clear();

    bool Empty() const { return Frames_.empty(); }
    // Bytes not sent yet.
    size_t Bytes() const { return Bytes_; }
    // When the head frame is late; none when nothing waits.
    std::optional<Clock::time_point> Deadline() const;

private:
    struct Entry {
        std::string Bytes;
        std::chrono::milliseconds Limit;
    };

    std::deque<Entry> Frames_;
    size_t Offset_ = 0;  // of the head frame
    size_t Bytes_ = 0;
    Clock::time_point HeadDeadline_{};
};

}  // namespace Zorvik
