/*
 * Builds and reads frames around a CPack body, whose text is UTF-8 in memory and GB on the wire.
 * Outgoing text is converted line by line in BuildFrameInto, which BuildFrame calls with a fresh
 * buffer; incoming text is converted whole in LoadBody.
 */
#include "zorvik/net/NetWire.h"

#include "platform/TextCodec.h"
#include "zorvik/base/ErrorCodes.h"
#include "zorvik/base/Pack.h"

namespace Zorvik::NetWire {

std::string BuildHeader(int32_t number, size_t length1, size_t length2, size_t length3) {
    return BuildFrameHeader(FrameHeader{number, length1, length2, length3});
}

bool ParseHeader(std::string_view bytes, FrameHeader& header) {
    return bytes.size() == kHeaderSize && ParseFrameHeader(bytes, header) == HeaderCheck::Valid;
}

// Writes the number into a header and parses it back, so the result is what a peer would read:
// 123456789 comes back as 12345678.
int32_t WrittenNumber(int32_t number) {
    FrameHeader header;
    ParseHeader(BuildHeader(number, 0, 0, 0), header);
    return static_cast<int32_t>(header.Number);
}

// One pass: the body's lines are converted into the frame as they are
// copied, behind room for the header, which is written once the length of
// the converted text is known.
void BuildFrameInto(std::string& frame, int32_t number, CPack& body, std::string_view part2, std::string_view part3,
                    std::string_view funNoBytes) {
    frame.clear();
    frame.reserve(kHeaderSize + body.TextSize() + part2.size() + part3.size() + funNoBytes.size());
    frame.append(kHeaderSize, '0');
    size_t index = 0;
    body.ForEachLine([&](std::string_view line) {
        // The increment stands first so that it runs for each line, even when funNoBytes is empty.
        // The replacement bytes skip the conversion because they are already in wire encoding.
        if (index++ == PackFunNoLine && !funNoBytes.empty())
            frame.append("  <")
                .append(TagFunNo)
                .append(">")
                .append(funNoBytes)
                .append("</")
                .append(TagFunNo)
                .append(">");
        else
            Platform::AppendUtf8AsGb(frame, line);
        frame.append("\r\n");
    });
    // Measured before parts 2 and 3 are appended, and in converted bytes including line ends: one
    // line of 10 bytes gives 12.
    const size_t length1 = frame.size() - kHeaderSize;
    frame.append(part2).append(part3);
    WriteFrameHeader(FrameHeader{number, length1, part2.size(), part3.size()}, frame.data());
}

std::string BuildFrame(int32_t number, CPack& body, std::string_view part2, std::string_view part3) {
    std::string frame;
    BuildFrameInto(frame, number, body, part2, part3);
    return frame;
}

void LoadBody(CPack& body, std::string_view wireText) { body.LoadFromText(Platform::GbToUtf8(wireText)); }

}  // namespace Zorvik::NetWire
