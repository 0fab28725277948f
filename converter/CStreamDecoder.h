// Decodes our recorded stream (StreamFileFormat.h) with FFmpeg: data arrives
// in pieces of any size, packets are cut out as they complete and decoded one
// at a time as frames are asked for, so at most one decoded picture is held.
#pragma once

#include "converter/StreamDecoder.h"
#include "converter/StreamFileFormat.h"

#include <deque>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace Convexa {

class CStreamDecoder {
public:
    CStreamDecoder() = default;
    ~CStreamDecoder();
    CStreamDecoder(const CStreamDecoder&) = delete;
    CStreamDecoder& operator=(const CStreamDecoder&) = delete;

    // Decoding thread (one thread at a time).
    bool Open(const MediaHeader& header, size_t bufferSize);
    bool Input(const uint8_t* data, size_t length);
    bool GetOneFrame(DecodedFrameInfo& frame);

private:
    struct Packet {
        uint8_t kind;
        std::vector<uint8_t> payload;
    };

    bool CutPackets();
    bool ReceivePicture(DecodedFrameInfo& frame);
    bool DecodeAudio(const Packet& packet, DecodedFrameInfo& frame);
    void FillPicture(DecodedFrameInfo& frame);

    MediaHeader header_;
    size_t bufferSize_ = 0;
    std::vector<uint8_t> pending_;
    size_t pendingStart_ = 0;
    bool startChecked_ = false;
    std::deque<Packet> packets_;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    std::vector<uint8_t> picture_;
    std::vector<uint8_t> samples_;
};

}  // namespace Convexa
