/*
 * Turns frame headers into their 64 bytes and back, and builds whole frames. EncodeFrame converts
 * the body first and then has WriteFrameHeader fill in the front of the same string, since the
 * first length is known only after the conversion. Writing always gives zero-padded fields of
 * fixed width, while ParseFrameHeader also accepts blanks and a sign. The functions keep no state
 * between calls.
 */
#include "zorvik/net/Frame.h"

#include "platform/TextCodec.h"

#include <algorithm>

namespace Zorvik {
namespace {

constexpr size_t NumberFieldSize = 8;
constexpr size_t NumberOffset = 10;
constexpr size_t FillerSize = 22;
// The fields leave no gap: the number ends at 10 + 8 = 18, the filler at 18 + 22 = 40, and three
// lengths of 8 end at 64.
constexpr size_t LengthOffsets[3] = {40, 48, 56};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks, one sign, then digits up to the first other character; no digit
// gives 0. Every number field of the header is read so.
int64_t ReadNumberField(std::string_view field) {
    size_t i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t')) ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
        negative = field[i] == '-';
        ++i;
    }
    int64_t value = 0;
    // Callers pass at most 8 characters, so the value stays below 100,000,000 and cannot overflow.
    for (; i < field.size() && IsDigit(field[i]); ++i) value = value * 10 + (field[i] - '0');
    return negative ? -value : value;
}

// A length as a number field; a negative one is refused.
bool ReadLength(std::string_view field, uint64_t& value) {
    const int64_t read = ReadNumberField(field);
    if (read < 0) return false;
    value = static_cast<uint64_t>(read);
    return true;
}

}  // namespace

std::string FormatNumberField(int64_t value, NumberCut cut) {
    std::string text = std::to_string(value);
    // 123456789 becomes "12345678" with KeepFirst and "23456789" with KeepLast.
    if (text.size() > NumberFieldSize) {
        if (cut == NumberCut::KeepFirst)
            text.resize(NumberFieldSize);
        else
            text.erase(0, text.size() - NumberFieldSize);
    }
    // The cut above leaves at most 8 characters, so the subtraction cannot wrap; 42 becomes
    // "00000042".
    return std::string(NumberFieldSize - text.size(), '0') + text;
}

// `out` must have room for 64 bytes. No terminating zero is written, so body bytes right behind
// the header stay intact.
void WriteFrameHeader(const FrameHeader& header, char* out, NumberCut cut) {
    FrameMagic.copy(out, FrameMagic.size());
    FormatNumberField(header.Number, cut).copy(out + NumberOffset, NumberFieldSize);
    std::fill_n(out + NumberOffset + NumberFieldSize, FillerSize, '0');
    const uint64_t lengths[3] = {header.L1, header.L2, header.L3};
    for (int i = 0; i < 3; ++i)
        FormatNumberField(static_cast<int64_t>(lengths[i]), cut).copy(out + LengthOffsets[i], NumberFieldSize);
}

std::string BuildFrameHeader(const FrameHeader& header, NumberCut cut) {
    std::string bytes(FrameHeaderSize, '0');
    WriteFrameHeader(header, bytes.data(), cut);
    return bytes;
}

HeaderCheck ParseFrameHeader(std::string_view bytes, FrameHeader& header) {
    if (bytes.size() < FrameHeaderSize ||
        bytes.substr(0, FrameMagicCompared) != FrameMagic.substr(0, FrameMagicCompared))
        return HeaderCheck::WrongMagic;
    // Parsed into a local first, so a refused header leaves the caller's `header` as it was.
    FrameHeader read;
    read.Number = ReadNumberField(bytes.substr(NumberOffset, NumberFieldSize));
    uint64_t* lengths[3] = {&read.L1, &read.L2, &read.L3};
    for (int i = 0; i < 3; ++i)
        if (!ReadLength(bytes.substr(LengthOffsets[i], NumberFieldSize), *lengths[i])) return HeaderCheck::BadLength;
    header = read;
    return HeaderCheck::Valid;
}

std::string EncodeFrame(int64_t number, std::string_view utf8Body, std::string_view part2, std::string_view part3,
                        NumberCut cut) {
    // The body is converted straight into the frame, behind room for the
    // header, which is written once the converted length is known.
    std::string frame(FrameHeaderSize, '0');
    frame.reserve(FrameHeaderSize + utf8Body.size() + part2.size() + part3.size());
    Platform::AppendUtf8AsGb(frame, utf8Body);
    // The converted length must be taken before the other parts are appended: a frame of 74 bytes
    // at this point means L1 = 10.
    FrameHeader header{number, frame.size() - FrameHeaderSize, part2.size(), part3.size()};
    frame.append(part2).append(part3);
    WriteFrameHeader(header, frame.data(), cut);
    return frame;
}

}  // namespace Zorvik
