// The stream decoder's calls (VSD_*): decode the stream described by a
// 40-byte media header into pictures and audio blocks.
#pragma once

#include <cstdint>

namespace Convexa {

enum DecodedFrameType : int32_t { kFrameAudio = 0, kFrameVideo = 1 };

// One decoded frame. Video: planar 4:2:0 picture, the Y plane followed by the
// V plane and the U plane. Audio: 16-bit samples of one channel.
struct DecodedFrameInfo {
    int32_t type;  // kFrameVideo or kFrameAudio
    int32_t reserved0;
    const uint8_t* data;  // valid until the next VSD_GetOneFrame on the handle
    int32_t width;        // video: width in pixels
    int32_t height;       // video: height in pixels; audio: channels
    int32_t rate;         // video: frames per second; audio: sample rate in Hz
    int32_t length;       // bytes of data
    int32_t reserved[10];
};

// 1: a decoder was made for the header; 0: refused.
int32_t VSD_CreateHandle(const uint8_t* header, int32_t headerLength, int32_t bufferSize, void** handle);
// 1: taken; 0: refused (no decoder, damaged stream, too much pending data).
int32_t VSD_InputData(void* handle, const uint8_t* data, int32_t length);
// 1: frame filled; 0: no decoded frame waiting.
int32_t VSD_GetOneFrame(void* handle, DecodedFrameInfo* frame);
void VSD_DestroyHandle(void* handle);

}  // namespace Convexa
