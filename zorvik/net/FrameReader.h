#pragma once
// Reads frames from a byte stream fed in pieces of any size, so a socket
// loop (blocking or not) can drive it. It never takes more bytes than the
// current header or body still needs, so bytes of the next frame stay with
// the caller, and it holds only bytes that have arrived: a header claiming a
// huge body reserves nothing.
//
// Rules:
// - a 64-byte block that is not a valid header is skipped (SkipBlock);
// - a frame whose three lengths are 0 is dropped (Drop);
// - a header or body that is not complete within its time limit after it
//   began is dropped with the bytes it had (Drop); the stream goes on;
// - a frame longer than the limit ends the stream (Fatal): the caller closes
//   the connection.
//
// Not thread-safe: one reader belongs to one connection and is fed by one
// thread at a time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zorvik/net/Frame.h"

namespace Zorvik {

struct FrameLimits {
    std::chrono::milliseconds HeaderTime{10000};
    std::chrono::milliseconds BodyTime{10000};
    uint64_t MaxBody = DefaultMaxFrameBody;
};

class CFrameReader {
public:
    using Clock = std::chrono::steady_clock;
    enum class Event { NeedMore, FrameReady, SkipBlock, Drop, Fatal };

    explicit CFrameReader(const FrameLimits& limits = {});

    // Takes bytes from the front of `input` (advancing it) until one event
    // happens. With empty input it only checks the time limit of what it
    // holds. After FrameReady take the frame before feeding again; after
    // Fatal every call returns Fatal.
    Event Feed(std::string_view& input, Clock::time_point now);

    // The frame completed by the last FrameReady.
    Frame TakeFrame();
    // The same, left in the reader: what its strings still hold when the
    // next frame is read is overwritten in their buffers.
    Frame& ReadyFrame();

    // Bytes the current header or body still needs.
    uint64_t Wanted() const;
    // When the partial header or body it holds expires; none when it holds nothing.
    std::optional<Clock::time_point> Deadline() const;
    // True when no header or body is partly read.
    bool Idle() const { return phase_ == Phase::Header && bytes_.empty(); }
    // Why the last Drop, SkipBlock or Fatal happened.
    const std::string& Reason() const { return reason_; }
    // True when the last Drop was a header or body out of time.
    bool Expired() const { return expired_; }

private:
    enum class Phase { Header, Body, Failed };
    Event ReadHeader(std::string_view& input, Clock::time_point now);
    Event ReadBody(std::string_view& input, Clock::time_point now);
    Event Dropped(std::string reason, bool expired = false);
    void TakeBytes(std::string_view& input, uint64_t wanted);

    FrameLimits limits_;
    Phase phase_ = Phase::Header;
    std::string bytes_;  // header bytes, or body bytes
    FrameHeader header_;
    Clock::time_point started_{};
    Frame ready_;
    std::string reason_;
    bool expired_ = false;
};

}  // namespace Zorvik
