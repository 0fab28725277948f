#pragma once
// Blocking frame exchange over a connected socket, with time limits. The
// socket may be blocking or not: every wait is a poll with a deadline, so no
// call sleeps longer than it must or spins. None of these closes the socket:
// on ConnectionFailed the owner closes it.
//
// Any thread may call these, one thread at a time per socket.

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "zorvik/net/Frame.h"
#include "zorvik/net/FrameReader.h"

namespace Zorvik {

inline constexpr std::chrono::milliseconds FrameIoTime{10000};
// Largest piece handed to one send or receive.
inline constexpr size_t FrameIoChunk = 65536;

// Sends the whole buffer. Returns the bytes sent (fewer than the buffer when
// `limit` passed first), or -1 when the connection failed; `error` then
// names the call that failed.
int64_t SendAll(int fd, std::string_view bytes, std::chrono::milliseconds limit = FrameIoTime,
                std::string* error = nullptr);

enum class SendOutcome { Complete, CutShort, ConnectionFailed };

// Encodes the frame (body converted to GB2312) and sends it whole.
SendOutcome WriteFrame(int fd, int64_t number, std::string_view utf8Body, std::string_view part2 = {},
                       std::string_view part3 = {}, std::chrono::milliseconds limit = FrameIoTime,
                       NumberCut cut = NumberCut::KeepFirst, std::string* error = nullptr);

enum class ReadOutcome {
    Frame,             // `frame` holds the frame
    NoFrame,           // nothing usable arrived in time, or the frame was dropped
    ConnectionFailed,  // peer closed, socket error, or a frame over the size limit
};

// Reads one frame: blocks that are not headers are skipped for at most
// `window` from the call; the header and the body each get the reader's time
// limits. Reads never go past the end of the frame.
ReadOutcome ReadFrame(int fd, Frame& frame, const FrameLimits& limits = {},
                      std::chrono::milliseconds window = FrameIoTime, std::string* error = nullptr);

}  // namespace Zorvik
