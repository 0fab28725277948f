/*
 * Adapts the frame functions to this namespace's types: header text is built and parsed by them,
 * while body text is taken from a CPack, or turned from GB into UTF-8 before a CPack loads it.
 */
#include "zorvik/NetWire.h"

#include "platform/TextCodec.h"
#include "zorvik/Pack.h"

namespace Zorvik::NetWire {

std::string BuildHeader(int32_t number, size_t length1, size_t length2, size_t length3) {
    return BuildFrameHeader(FrameHeader{number, length1, length2, length3});
}

bool ParseHeader(std::string_view bytes, Header& header) {
    FrameHeader read;
    // A wrong size or a failed check returns before `header` is touched.
    if (bytes.size() != kHeaderSize || ParseFrameHeader(bytes, read) != HeaderCheck::Valid) return false;
    // Each length has 8 digits at most, so the sum cannot overflow.
    header.number = static_cast<int32_t>(read.Number);
    header.length1 = static_cast<int64_t>(read.L1);
    header.length2 = static_cast<int64_t>(read.L2);
    header.length3 = static_cast<int64_t>(read.L3);
    return true;
}

// Passes the number through header text and back, so the caller gets the value a receiver would
// read.
int32_t WrittenNumber(int32_t number) {
    Header header;
    ParseHeader(BuildHeader(number, 0, 0, 0), header);
    return header.number;
}

std::string BuildFrame(int32_t number, CPack& body, std::string_view part2, std::string_view part3) {
    std::string text;
    body.GetText(text);
    return EncodeFrame(number, text, part2, part3);
}

void LoadBody(CPack& body, std::string_view wireText) { body.LoadFromText(Platform::GbToUtf8(wireText)); }

}  // namespace Zorvik::NetWire
