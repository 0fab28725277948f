// The muxer's audio encoder: takes 16-bit mono samples at the source's rate,
// converts them to the encoder's sample format and rate where it needs
// another, and cuts them into the encoder's frames.
#pragma once

#include "converter/CVideoEncoder.h"

#include <cstddef>
#include <cstdint>

struct AVAudioFifo;
struct AVCodec;
struct SwrContext;

namespace Convexa {

struct AudioEncoderSettings {
    int bitRate = 0;
    int sourceRate = 0;
    int inputLength = 0;  // bytes of one incoming audio block
    bool globalHeader = false;
};

class CAudioEncoder {
public:
    CAudioEncoder() = default;
    ~CAudioEncoder();
    CAudioEncoder(const CAudioEncoder&) = delete;
    CAudioEncoder& operator=(const CAudioEncoder&) = delete;

    // Owner's thread. 100, 111, 114, 115 or 117.
    int32_t Open(const CodecChoice& choice, const AudioEncoderSettings& settings);
    // Source bytes that make one encoded frame.
    size_t ChunkBytes() const { return chunkBytes_; }
    // Muxing thread. Encodes count samples; 100, 118 or the sink's failure.
    int32_t Encode(const int16_t* samples, int count, const PacketSink& sink);
    // Muxing thread. Encodes what is held back and empties the encoder.
    int32_t Flush(const PacketSink& sink);
    AVCodecContext* Context() const { return ctx_; }
    void Close();

private:
    int32_t Configure(const AVCodec* codec, const AudioEncoderSettings& settings);
    int32_t Convert(const uint8_t* const* input, int count);
    int32_t EncodeHeld(int minimum, const PacketSink& sink);
    int32_t SendFrame(int samples, const PacketSink& sink);
    int32_t Drain(const PacketSink& sink);

    AVCodecContext* ctx_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    uint8_t** converted_ = nullptr;
    int convertedCapacity_ = 0;
    int frameSize_ = 0;
    int sourceRate_ = 0;
    int64_t nextPts_ = 0;
    size_t chunkBytes_ = 0;
};

}  // namespace Convexa
