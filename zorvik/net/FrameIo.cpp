/*
 * Sends and receives whole frames on a socket within time limits. WriteFrame encodes a frame and
 * passes it to SendAll; ReadFrame feeds what it receives to a CFrameReader that lives only for
 * that call. Both directions use calls that return at once and do their waiting in WaitReady. A
 * failure is returned as an outcome, with its text in `error` if the caller gave one.
 */
#include "zorvik/net/FrameIo.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace Zorvik {
namespace {

using Clock = std::chrono::steady_clock;

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// The code comes in as a value because building the string could change errno.
std::string CallFailed(const char* call, int code) { return std::string(call) + ": " + std::strerror(code); }

// Waits until the socket is ready for `events` or `deadline` passes.
// False only when poll itself failed.
bool WaitReady(int fd, short events, Clock::time_point deadline, std::string* error) {
    for (;;) {
        // Rounded up, so a remaining 0.4 ms waits 1 ms instead of polling with 0 in a tight loop.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        // A passed deadline also gives true: callers try their socket call again and check the
        // clock themselves.
        if (left.count() <= 0) return true;
        pollfd watch{fd, events, 0};
        // The cap keeps the wait within an int. A longer one just returns early, and the caller's
        // loop waits again.
        int rc = ::poll(&watch, 1, static_cast<int>(std::min<int64_t>(left.count(), 1 << 30)));
        if (rc >= 0) return true;
        // After a signal the time left is worked out anew, so interruptions do not extend the
        // deadline.
        if (errno != EINTR) {
            SetError(error, CallFailed("poll", errno));
            return false;
        }
    }
}

}  // namespace

int64_t SendAll(int fd, std::string_view bytes, std::chrono::milliseconds limit, std::string* error) {
    const Clock::time_point deadline = Clock::now() + limit;
    size_t sent = 0;
    while (sent < bytes.size()) {
        size_t piece = std::min(bytes.size() - sent, FrameIoChunk);
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // SIGPIPE that would end the process.
        ssize_t n = ::send(fd, bytes.data() + sent, piece, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            SetError(error, CallFailed("send", errno));
            return -1;
        }
        // Checked after the send, so even a limit of 0 gets one attempt. If that piece was the
        // last, the full count is still returned.
        if (Clock::now() > deadline) break;
        if (n <= 0 && !WaitReady(fd, POLLOUT, deadline, error)) return -1;
    }
    return static_cast<int64_t>(sent);
}

SendOutcome WriteFrame(int fd, int64_t number, std::string_view utf8Body, std::string_view part2,
                       std::string_view part3, std::chrono::milliseconds limit, NumberCut cut, std::string* error) {
    std::string frame = EncodeFrame(number, utf8Body, part2, part3, cut);
    int64_t sent = SendAll(fd, frame, limit, error);
    if (sent < 0) return SendOutcome::ConnectionFailed;
    // Part of the frame is already on the wire, so the peer would take the bytes of a further
    // frame as the rest of this one.
    if (static_cast<size_t>(sent) < frame.size()) {
        SetError(error, "send: frame cut short after " + std::to_string(sent) + " of " + std::to_string(frame.size()) +
                            " bytes");
        return SendOutcome::CutShort;
    }
    return SendOutcome::Complete;
}

ReadOutcome ReadFrame(int fd, Frame& frame, const FrameLimits& limits, std::chrono::milliseconds window,
                      std::string* error) {
    const Clock::time_point windowEnd = Clock::now() + window;
    CFrameReader reader(limits);
    std::vector<char> buffer(FrameIoChunk);
    for (;;) {
        // While between frames only the skip window bounds the wait; a
        // started header or body is bounded by the reader's own limit.
        Clock::time_point deadline = reader.Deadline().value_or(windowEnd);
        // The window ends the call only between blocks. A header begun just before its end may
        // still finish within the reader's own limit.
        if (reader.Idle() && Clock::now() > windowEnd) {
            SetError(error, "recv: no frame within " + std::to_string(window.count()) + " ms");
            return ReadOutcome::NoFrame;
        }
        // The reader drops a part only when strictly more than its limit has passed, so waking
        // exactly at the deadline would be too early; the extra millisecond gets past it.
        if (!WaitReady(fd, POLLIN, deadline + std::chrono::milliseconds(1), error))
            return ReadOutcome::ConnectionFailed;

        // Asking for no more than the reader wants leaves the next frame in the socket, where a
        // later call with a new reader finds it. A body of 100,000 bytes takes at least two reads,
        // the first of at most 65,536.
        size_t piece = static_cast<size_t>(std::min<uint64_t>(reader.Wanted(), buffer.size()));
        ssize_t n = ::recv(fd, buffer.data(), piece, MSG_DONTWAIT);
        if (n == 0) {
            SetError(error, "recv: connection closed by peer");
            return ReadOutcome::ConnectionFailed;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            SetError(error, CallFailed("recv", errno));
            return ReadOutcome::ConnectionFailed;
        }
        std::string_view input(buffer.data(), n > 0 ? static_cast<size_t>(n) : 0);
        // Runs at least once, because feeding empty input is how the reader's time limits get
        // checked when nothing arrived.
        do {
            switch (reader.Feed(input, Clock::now())) {
                case CFrameReader::Event::FrameReady:
                    frame = reader.TakeFrame();
                    return ReadOutcome::Frame;
                case CFrameReader::Event::Drop:
                    SetError(error, "recv: " + reader.Reason());
                    return ReadOutcome::NoFrame;
                case CFrameReader::Event::Fatal:
                    SetError(error, "recv: " + reader.Reason());
                    return ReadOutcome::ConnectionFailed;
                case CFrameReader::Event::SkipBlock:
                case CFrameReader::Event::NeedMore:
                    break;
            }
        } while (!input.empty());
    }
}

}  // namespace Zorvik
