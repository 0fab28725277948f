// Result codes of the converter and of the stand-in analyser.
#pragma once

#include <cstdint>

namespace Convexa {

// Success is 100, not zero, so callers compare with kOk; a test for non-zero or for a negative
// value would misread the other positive codes. kBadHandle is also what the converter returns for
// some null arguments on a live handle.
enum ResultCode : int32_t {
    kBadHandle = -1,
    kOk = 100,
    kVideoBusy = 101,
    kAudioBusy = 102,
    kNoPicture = 103,
    kNoAudio = 104,
    kNoEncoder = 111,
    kVideoEncoderOpen = 113,
    kAudioEncoderOpen = 114,
    kMuxerSettingMissing = 115,
    kNoAudioStream = 116,
    kMuxerNoMemory = 117,
    kAudioEncode = 118,
    kVideoEncode = 119,
    kPacketWrite = 120,
    kNoContainer = 121,
    kOutputOpen = 122,
    kHeaderWrite = 123,
    kThreadCreate = 124,
    kMissing = 201,
    kNoMemory = 202,
    kBadParameter = 203,
    kBadFrame = 204,
    kNoOutputName = 205,
    kHeaderRefused = 206,
    kDataRefused = 209,
    kWrongStreams = 211,
    kInputOpen = 213,
    kEndOfFile = 214,
    kStageMissing = 215,
    kReadThread = 216,
    kNoAudioData = 217,
    kAnalyzerHandle = 218,
    kStreamMode = 220,
};

// Errors of the file analyser, passed on unchanged.
inline constexpr int32_t kAnalyzePrecondition = static_cast<int32_t>(0x80000001u);
// The literal is unsigned because 0x80000002 does not fit in int32_t; the cast turns it into
// -2147483646. These values stay clear of both -1 and the positive codes, so one int32_t can carry
// either family.
inline constexpr int32_t kAnalyzeParameter = static_cast<int32_t>(0x80000002u);
inline constexpr int32_t kAnalyzeFile = static_cast<int32_t>(0x80000003u);
inline constexpr int32_t kAnalyzeNew = static_cast<int32_t>(0x80000004u);
inline constexpr int32_t kAnalyzeOverflow = static_cast<int32_t>(0x80000005u);
inline constexpr int32_t kAnalyzeSupport = static_cast<int32_t>(0x80000006u);
inline constexpr int32_t kAnalyzeHandle = static_cast<int32_t>(0x80000007u);

}  // namespace Convexa
