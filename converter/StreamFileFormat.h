// Our recorded stream file: a 40-byte media header followed by packets, each
// a 16-byte packet header and its payload (one H.264 access unit in Annex B
// form, or one block of G.711 or PCM audio). All numbers little-endian.
//
// Media header:            Packet header:
//   0  "MLSF"                0  "MLPK"
//   4  u16 version (1)       4  u8 kind (1 video, 2 audio)
//   6  u16 header size (40)  5  u8 flags (bit 0: key picture)
//   8  u8 streams (bit 0 video, bit 1 audio)
//   9  u8 video codec        6  u16 reserved
//  10  u8 audio codec        8  u32 time stamp in milliseconds
//  11  u8 audio channels    12  u32 payload length
//  12  u16 width
//  14  u16 height
//  16  u32 frames per second
//  20  u32 audio sample rate
//  24  16 reserved bytes
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace Convexa {

inline constexpr size_t kMediaHeaderSize = 40;
inline constexpr size_t kPacketHeaderSize = 16;
inline constexpr uint32_t kMaxPacketPayload = 4u << 20;

enum StreamBits : uint8_t { kHasVideo = 1, kHasAudio = 2 };
enum VideoCodecKind : uint8_t { kVideoH264 = 1 };
enum AudioCodecKind : uint8_t { kAudioMulaw = 1, kAudioAlaw = 2, kAudioPcm16 = 3 };
enum PacketKind : uint8_t { kPacketVideo = 1, kPacketAudio = 2 };

struct MediaHeader {
    uint8_t streams = 0;
    uint8_t videoCodec = kVideoH264;
    uint8_t audioCodec = kAudioMulaw;
    uint8_t channels = 1;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t frameRate = 0;
    uint32_t sampleRate = 0;
};

struct PacketHeader {
    uint8_t kind = 0;
    uint8_t flags = 0;
    uint32_t timeMs = 0;
    uint32_t length = 0;
};

void WriteMediaHeader(const MediaHeader& header, uint8_t out[kMediaHeaderSize]);
// Empty when the bytes are not a media header we can decode.
std::optional<MediaHeader> ReadMediaHeader(const uint8_t* bytes, size_t length);

void WritePacketHeader(const PacketHeader& header, uint8_t out[kPacketHeaderSize]);
// Empty when the bytes do not start a packet (wrong mark, kind or length).
std::optional<PacketHeader> ReadPacketHeader(const uint8_t* bytes);

}  // namespace Convexa
