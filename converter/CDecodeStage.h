// Second stage of a conversion: feeds the media header and the stream data
// to the stream decoder and hands every decoded frame to the output stage.
// Decoding runs on the caller's thread: the reading thread in file mode, the
// host's thread in stream mode.
#pragma once

#include "converter/CEvent.h"
#include "converter/Convexa.h"

#include <cstdint>

namespace Convexa {

class COutputStage;

enum InputType : int32_t { kInputHeader = 1, kInputData = 2 };

class CDecodeStage {
public:
    static constexpr int32_t kHeaderLength = 40;
    static constexpr int32_t kDecoderBuffer = 0x100000;

    CDecodeStage() = default;
    ~CDecodeStage();
    CDecodeStage(const CDecodeStage&) = delete;
    CDecodeStage& operator=(const CDecodeStage&) = delete;

    // Decoding thread. 100, 201 (no header or decoder exists) or 206.
    int32_t Open(const uint8_t* header, int32_t length);
    // Decoding thread. Type 1 header, type 2 data, others ignored.
    int32_t Input(const uint8_t* data, int32_t length, int32_t type);
    // Decoding thread. 100, 209, 215 or the output stage's failure.
    int32_t Decode(const uint8_t* data, int32_t length);
    // Any thread. 100 when a decoder exists, else 201.
    int32_t IsOpen() const;
    int32_t SetNext(COutputStage* next);
    int32_t AcceptParameters(const ConvertParam* record) const;
    // Host thread, after the decoding thread has ended.
    int32_t Stop();
    int32_t SetSize(int width, int height);

private:
    COutputStage* next_ = nullptr;
    void* decoder_ = nullptr;
    CEvent stop_;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace Convexa
