// Writes a recorded stream file (StreamFileFormat.h): H.264 pictures of the
// test pattern and G.711 mu-law blocks of the test tone, in time order.
#pragma once

#include "CTestPattern.h"
#include "StreamFileFormat.h"

#include <cstdio>
#include <string>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace Convexa {

struct StreamGenSettings {
    int seconds = 10;
    bool video = true;
    bool audio = true;
    int width = 352;
    int height = 288;
    int fps = 25;
    int sampleRate = 8000;
};

class CStreamGenerator {
public:
    explicit CStreamGenerator(const StreamGenSettings& settings);
    ~CStreamGenerator();
    CStreamGenerator(const CStreamGenerator&) = delete;
    CStreamGenerator& operator=(const CStreamGenerator&) = delete;

    // Writes the whole file; false with a message on stderr on failure.
    bool Write(const std::string& fileName);

private:
    bool OpenEncoders();
    bool WriteVideo(int64_t index);
    bool WriteAudio(int64_t block);
    bool Drain(AVCodecContext* ctx, uint8_t kind, uint32_t timeMs);
    bool WritePacket(uint8_t kind, uint8_t flags, uint32_t timeMs, const uint8_t* data, size_t length);

    static constexpr int kSamplesPerBlock = 640;

    StreamGenSettings m_settings;
    CTestPattern m_pattern;
    FILE* m_file = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
};

}  // namespace Convexa
