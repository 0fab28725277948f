#pragma once
// The frame as the TCP server and the service's client use it, over the
// shared frame codec (Frame.h): headers checked and read, answer and request
// frames built around a message body.

#include "zorvik/net/Frame.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Zorvik {

class CPack;

namespace NetWire {

constexpr size_t kHeaderSize = FrameHeaderSize;
// Largest L1 + L2 + L3 a reader accepts; a bigger frame closes the connection.
constexpr uint64_t kMaxBody = DefaultMaxFrameBody;

// The 64-byte header; numbers longer than 8 digits keep their first 8.
std::string BuildHeader(int32_t number, size_t length1, size_t length2, size_t length3);
// True when `bytes` is exactly a valid header (the magic, no negative
// length); fills `header`.
bool ParseHeader(std::string_view bytes, FrameHeader& header);
// The number a header carries after writing `number` into it.
int32_t WrittenNumber(int32_t number);

// A whole frame: header, the body's text in wire encoding, parts 2 and 3.
std::string BuildFrame(int32_t number, CPack& body, std::string_view part2 = {}, std::string_view part3 = {});
// The same into `frame`, whose buffer is reused. The parts must not lie in
// `frame`. With `funNoBytes`, the request name goes out as those bytes
// rather than as the body's name converted (an answer echoes its request's
// name as it came).
void BuildFrameInto(std::string& frame, int32_t number, CPack& body, std::string_view part2 = {},
                    std::string_view part3 = {}, std::string_view funNoBytes = {});
// Loads wire text (part 1, possibly followed by more bytes) into `body`.
void LoadBody(CPack& body, std::string_view wireText);

}  // namespace NetWire
}  // namespace Zorvik
