#pragma once
// The frame every message of the system travels in: a 64-byte ASCII header,
// then part 1 (the message body as GB2312 text), part 2 and part 3 (raw
// bytes), with no separators.
//
//   bytes  0-9   "KORVEXIAN1"
//   bytes 10-17  frame number, 8 decimal digits
//   bytes 18-39  "0" (carry nothing)
//   bytes 40-47  L1, bytes 48-55 L2, bytes 56-63 L3: lengths of the parts
//
// Pure functions over bytes; CFrameReader reads frames from a byte stream
// and FrameIo drives both over a socket.

#include <cstdint>
#include <string>
#include <string_view>

namespace Zorvik {

inline constexpr size_t FrameHeaderSize = 64;
inline constexpr std::string_view FrameMagic = "KORVEXIAN1";
// A header is taken when its first 9 bytes match; byte 9 is not compared.
inline constexpr size_t FrameMagicCompared = 9;
// Default bound of L1 + L2 + L3 that a reader accepts before it gives up the
// connection; far above the largest body the system sends (map pictures go
// in 262,144-byte segments).
inline constexpr uint64_t DefaultMaxFrameBody = 8u * 1024 * 1024;

struct FrameHeader {
    int64_t Number = 0;
    uint64_t L1 = 0;
    uint64_t L2 = 0;
    uint64_t L3 = 0;

    uint64_t BodySize() const { return L1 + L2 + L3; }
};

// How a number of more than 8 digits is cut: the service keeps the first 8
// digits, the client program the last 8.
enum class NumberCut { KeepFirst, KeepLast };

// The decimal text of `value` padded with "0" on the left to 8 characters.
std::string FormatNumberField(int64_t value, NumberCut cut = NumberCut::KeepFirst);

std::string BuildFrameHeader(const FrameHeader& header, NumberCut cut = NumberCut::KeepFirst);
// The same 64 bytes written at `out` (a frame's own first bytes).
void WriteFrameHeader(const FrameHeader& header, char* out, NumberCut cut = NumberCut::KeepFirst);

enum class HeaderCheck {
    Valid,
    WrongMagic,  // not a header: the reader skips the 64 bytes
    BadLength,   // a negative length: skipped the same way
};

// Reads a 64-byte header. Every number field is read as its peers write it
// and read it: leading blanks and one sign skipped, then the digits up to the
// first other character, 0 without digits ("+0000010" and "10      " are 10).
// A negative length is refused.
HeaderCheck ParseFrameHeader(std::string_view bytes, FrameHeader& header);

// One whole frame ready to send: the UTF-8 body is converted to GB2312 and
// L1 counts the converted bytes.
std::string EncodeFrame(int64_t number, std::string_view utf8Body, std::string_view part2 = {},
                        std::string_view part3 = {}, NumberCut cut = NumberCut::KeepFirst);

// A frame as read from the wire, part 1 already converted to UTF-8.
struct Frame {
    int64_t Number = 0;
    std::string Body;
    std::string Part2;
    std::string Part3;
    // The request name's own bytes when they are not all printable ASCII:
    // the answer echoes them as they came, which the conversion cannot
    // promise (a byte that is not GB18030 becomes "?", a line break a blank).
    // Empty for a printable ASCII name.
    std::string FunNoBytes;
};

}  // namespace Zorvik
