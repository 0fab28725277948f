// Writes a recorded stream file (StreamFileFormat.h) piece by piece: H.264
// pictures that the caller draws and G.711 mu-law blocks of the test tone,
// in time order. The stream generator writes whole files with it; the
// simulated device writes its recordings with it while they run.
#pragma once

#include "converter/CTestPattern.h"
#include "converter/StreamFileFormat.h"

#include <cstdint>
#include <cstdio>
#include <functional>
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

class CStreamWriter {
public:
    // Fills the planar 4:2:0 planes (rows exactly width bytes) of picture number index.
    using DrawPicture = std::function<void(int64_t index, uint8_t* y, uint8_t* u, uint8_t* v)>;

    static constexpr int kSamplesPerBlock = 640;

    explicit CStreamWriter(const StreamGenSettings& settings);
    // Closes an open file as Close does.
    ~CStreamWriter();
    CStreamWriter(const CStreamWriter&) = delete;
    CStreamWriter& operator=(const CStreamWriter&) = delete;

    // Opens the encoders and the file and writes the media header.
    bool Open(const std::string& fileName);
    // Writes every picture and tone block that starts before untilMs, in
    // time order; pictures come from draw.
    bool WriteUntil(int64_t untilMs, const DrawPicture& draw);
    // Writes what the encoder still holds and closes the file.
    bool Close();

    bool IsOpen() const { return file_ != nullptr; }
    int64_t PicturesWritten() const { return picture_; }
    // The call that failed last and why.
    const std::string& LastError() const { return error_; }

private:
    bool Fail(const char* call, int rc);
    bool OpenEncoders();
    bool WriteVideo(int64_t index, const DrawPicture& draw);
    bool WriteAudio(int64_t block);
    bool Drain(AVCodecContext* ctx, uint8_t kind, uint32_t timeMs);
    bool WritePacket(uint8_t kind, uint8_t flags, uint32_t timeMs, const uint8_t* data, size_t length);
    void Release();

    StreamGenSettings settings_;
    CTestPattern tone_;
    FILE* file_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int64_t picture_ = 0;
    int64_t block_ = 0;
    std::string error_;
};

}  // namespace Convexa
