// The muxer's video encoder: one FFmpeg encoder, pictures in, packets out
// through a sink.
#pragma once

#include "converter/CodecChoice.h"

#include <cstdint>
#include <functional>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace Convexa {

using PacketSink = std::function<int32_t(AVPacket*, AVCodecContext*)>;

struct VideoEncoderSettings {
    int width = 0;
    int height = 0;
    int frameRate = 0;
    int bitRate = 0;
    bool globalHeader = false;
};

class CVideoEncoder {
public:
    CVideoEncoder() = default;
    ~CVideoEncoder();
    CVideoEncoder(const CVideoEncoder&) = delete;
    CVideoEncoder& operator=(const CVideoEncoder&) = delete;

    // Owner's thread. 100, 111 (no encoder) or 113 (cannot be opened).
    int32_t Open(const CodecChoice& choice, const VideoEncoderSettings& settings);
    // Muxing thread. Encodes one picture (null: flush) and hands every packet
    // to sink; 100, 119 or the sink's failure.
    int32_t Encode(AVFrame* picture, const PacketSink& sink);
    AVCodecContext* Context() const { return ctx_; }
    void Close();

private:
    AVCodecContext* ctx_ = nullptr;
    AVPacket* packet_ = nullptr;
};

}  // namespace Convexa
