/*
 * Turns media and packet headers into their fixed byte layouts and back. Numbers pass through
 * byte-wise helpers, so the result does not depend on the host's byte order or on struct padding.
 * The writers store what they are given; the checks sit in the readers, which return nothing for a
 * header they refuse.
 */
#include "converter/StreamFileFormat.h"

#include <cstring>

namespace Convexa {

namespace {

constexpr char kFileMark[4] = {'M', 'L', 'S', 'F'};
constexpr char kPacketMark[4] = {'M', 'L', 'P', 'K'};
constexpr uint16_t kVersion = 1;

void Put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Low byte first: 0x60 0x01 gives 0x0160, which is 352.
uint16_t Get16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

// The bytes are widened to unsigned first; as an int, a top byte of 0x80 or more shifted by 24
// would reach the sign bit.
uint32_t Get32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

// A stream's fields are checked only when its bit is set, so an audio-only header may have zero
// width and height. Odd sizes are refused: 4:2:0 pictures halve the chroma planes in both
// directions.
bool IsUsable(const MediaHeader& h) {
    if ((h.streams & (kHasVideo | kHasAudio)) == 0) return false;
    if (h.streams & kHasVideo) {
        if (h.videoCodec != kVideoH264 || h.width == 0 || h.height == 0 || h.frameRate == 0 || h.width % 2 != 0 ||
            h.height % 2 != 0)
            return false;
    }
    if (h.streams & kHasAudio) {
        if (h.audioCodec < kAudioMulaw || h.audioCodec > kAudioPcm16 || h.channels != 1 || h.sampleRate == 0 ||
            h.sampleRate > 192000)
            return false;
    }
    return true;
}

}  // namespace

void WriteMediaHeader(const MediaHeader& header, uint8_t out[kMediaHeaderSize]) {
    // Clearing first leaves the reserved bytes 24 to 39 at zero.
    std::memset(out, 0, kMediaHeaderSize);
    std::memcpy(out, kFileMark, 4);
    Put16(out + 4, kVersion);
    Put16(out + 6, kMediaHeaderSize);
    out[8] = header.streams;
    out[9] = header.videoCodec;
    out[10] = header.audioCodec;
    out[11] = header.channels;
    Put16(out + 12, header.width);
    Put16(out + 14, header.height);
    Put32(out + 16, header.frameRate);
    Put32(out + 20, header.sampleRate);
}

std::optional<MediaHeader> ReadMediaHeader(const uint8_t* bytes, size_t length) {
    // The length test must come before the comparisons, which read from the buffer; || stops at
    // the first failure.
    if (bytes == nullptr || length < kMediaHeaderSize || std::memcmp(bytes, kFileMark, 4) != 0 ||
        Get16(bytes + 4) != kVersion || Get16(bytes + 6) != kMediaHeaderSize)
        return std::nullopt;
    MediaHeader h;
    h.streams = bytes[8];
    h.videoCodec = bytes[9];
    h.audioCodec = bytes[10];
    h.channels = bytes[11];
    h.width = Get16(bytes + 12);
    h.height = Get16(bytes + 14);
    h.frameRate = Get32(bytes + 16);
    h.sampleRate = Get32(bytes + 20);
    if (!IsUsable(h)) return std::nullopt;
    return h;
}

void WritePacketHeader(const PacketHeader& header, uint8_t out[kPacketHeaderSize]) {
    std::memset(out, 0, kPacketHeaderSize);
    std::memcpy(out, kPacketMark, 4);
    out[4] = header.kind;
    out[5] = header.flags;
    Put32(out + 8, header.timeMs);
    Put32(out + 12, header.length);
}

// No length is passed, so the caller must have kPacketHeaderSize readable bytes at this address.
std::optional<PacketHeader> ReadPacketHeader(const uint8_t* bytes) {
    if (std::memcmp(bytes, kPacketMark, 4) != 0) return std::nullopt;
    PacketHeader h;
    h.kind = bytes[4];
    h.flags = bytes[5];
    h.timeMs = Get32(bytes + 8);
    h.length = Get32(bytes + 12);
    // The limit of 4 MiB keeps a damaged length field from announcing a payload of up to 4 GiB.
    // Whether the payload is really there is left to the caller.
    if ((h.kind != kPacketVideo && h.kind != kPacketAudio) || h.length == 0 || h.length > kMaxPacketPayload)
        return std::nullopt;
    return h;
}

}  // namespace Convexa
