#include "zorvik/net/NetWire.h"

#include "platform/TextCodec.h"
#include "zorvik/base/Pack.h"

namespace Zorvik::NetWire {

std::string BuildHeader(int32_t number, size_t length1, size_t length2, size_t length3) {
    return BuildFrameHeader(FrameHeader{number, length1, length2, length3});
}

bool ParseHeader(std::string_view bytes, Header& header) {
    FrameHeader read;
    if (bytes.size() != kHeaderSize || ParseFrameHeader(bytes, read) != HeaderCheck::Valid) return false;
    // Each length has 8 digits at most, so the sum cannot overflow.
    header.number = static_cast<int32_t>(read.Number);
    header.length1 = static_cast<int64_t>(read.L1);
    header.length2 = static_cast<int64_t>(read.L2);
    header.length3 = static_cast<int64_t>(read.L3);
    return true;
}

int32_t WrittenNumber(int32_t number) {
    Header header;
    ParseHeader(BuildHeader(number, 0, 0, 0), header);
    return header.number;
}

// One pass: the body's lines are converted into the frame as they are
// copied, behind room for the header, which is written once the length of
// the converted text is known.
std::string BuildFrame(int32_t number, CPack& body, std::string_view part2, std::string_view part3) {
    std::string frame(kHeaderSize, '0');
    frame.reserve(kHeaderSize + body.TextSize() + part2.size() + part3.size());
    body.ForEachLine([&frame](std::string_view line) {
        Platform::AppendUtf8AsGb(frame, line);
        frame.append("\r\n");
    });
    const size_t length1 = frame.size() - kHeaderSize;
    frame.append(part2).append(part3);
    frame.replace(0, kHeaderSize, BuildHeader(number, length1, part2.size(), part3.size()));
    return frame;
}

void LoadBody(CPack& body, std::string_view wireText) { body.LoadFromText(Platform::GbToUtf8(wireText)); }

}  // namespace Zorvik::NetWire
