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

// Whether the bytes of a send go out at once or may wait in the kernel for
// the next send (or an explicit push) to leave with it in one segment.
enum class SendFlow { Push, MoreFollows };

class CNetOutbox {
public:
    using Clock = std::chrono::steady_clock;

    // Queues `frame` from byte `offset` on (what the socket did not take).
    void Push(std::string frame, size_t offset, std::chrono::milliseconds limit, Clock::time_point now);
    // Sends `frame` behind what waits: with nothing waiting, straight from
    // the caller's buffer, which stays the caller's when the socket takes it
    // whole; otherwise the frame (or its rest) is moved into the queue. The
    // bytes sent now, or CSocket's kConnectionFailure. MoreFollows lets the
    // kernel hold what the socket took until the sender pushes it.
    long Send(int socket, std::string& frame, std::chrono::milliseconds limit, Clock::time_point now,
              SendFlow flow = SendFlow::Push);
    // Sends what the socket takes now. The bytes sent, or CSocket's
    // kConnectionFailure.
    long Flush(int socket, Clock::time_point now);
    void Clear();

    bool Empty() const { return frames_.empty(); }
    // Bytes not sent yet.
    size_t Bytes() const { return bytes_; }
    // When the head frame is late; none when nothing waits.
    std::optional<Clock::time_point> Deadline() const;

private:
    struct Entry {
        std::string Bytes;
        std::chrono::milliseconds Limit;
    };

    // Bytes of `data` the socket takes now, or kConnectionFailure.
    static long SendSome(int socket, const char* data, size_t size, SendFlow flow = SendFlow::Push);

    std::deque<Entry> frames_;
    size_t offset_ = 0;  // of the head frame
    size_t bytes_ = 0;
    size_t peak_ = 0;  // most frames queued since the queue was last renewed
    Clock::time_point headDeadline_{};
};

}  // namespace Zorvik
