// Turns decoded pictures and audio blocks into a container file: the
// container comes from the output file's name, the codecs from the preset or
// the codec choices. The decoding thread puts pictures into a pool and audio
// into a ring; the muxing thread encodes them, interleaved by source time,
// and writes the packets. Closing drains both queues and both encoders
// before the trailer is written, so a conversion keeps its tail.
#pragma once

#include "converter/CAudioEncoder.h"
#include "converter/CFramePool.h"
#include "converter/CRingBuffer.h"
#include "converter/CVideoEncoder.h"
#include "converter/OutputRecords.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct AVFormatContext;
struct AVStream;
struct SwsContext;

namespace Convexa {

class CErrorLatch;

class CMuxer {
public:
    static constexpr int kPoolPictures = 10;
    static constexpr int kRingBlocks = 25;
    static constexpr size_t kFirstAudioLength = 1280;

    explicit CMuxer(CErrorLatch* latch = nullptr);
    ~CMuxer();
    CMuxer(const CMuxer&) = delete;
    CMuxer& operator=(const CMuxer&) = delete;

    // Decoding thread, before Open. Choices 0 to 3 of the codec tables; 115
    // without a video codec, 116 without an audio codec.
    int32_t SetCodec(int videoChoice, int audioChoice);
    // Decoding thread. Creates the container, streams and encoders and writes
    // the header; 100 or 111 to 123. A failure frees what was made.
    int32_t Open(const std::string& fileName, const SourceFormat& source, const OutputSettings& settings);
    bool IsOpen() const { return format_ != nullptr; }
    // Decoding thread. One picture (planes Y, V, U) or one audio block.
    // 100 taken or dropped; 101/102 busy, wait with WaitForRoom and retry;
    // the first error of the muxing thread once there is one.
    int32_t InputData(const uint8_t* data, size_t length, bool video, const SourceFormat* source);
    // Decoding thread. Waits until the muxing thread has taken something, at most timeout.
    void WaitForRoom(std::chrono::milliseconds timeout);
    // Owner's thread, after the decoding thread has stopped feeding. Writes
    // what is queued, flushes the encoders, writes the trailer and closes the
    // file; 115 when never opened, else 100 or the first error.
    int32_t Close();

    // Inspection for the owner and tests.
    size_t AudioInputLength() const { return audioInputLength_; }
    size_t RingCapacity() const { return ring_.Capacity(); }
    size_t RingUsed() const { return ring_.Used(); }

private:
    int32_t CreateContainer(const std::string& fileName);
    int32_t AddVideo();
    int32_t AddAudio();
    int32_t OpenFile(const std::string& fileName);
    int32_t StartThread();
    int32_t InputVideo(const uint8_t* data, size_t length, const SourceFormat& source);
    int32_t CopyPicture(const uint8_t* data, int width, int height, AVFrame* picture);
    int32_t InputAudio(const uint8_t* data, size_t length);
    void Run();
    int32_t WriteNext(bool draining);
    int32_t WriteAudio(bool draining);
    int32_t WritePicture();
    int32_t Drain();
    int32_t WritePacket(AVPacket* packet, AVCodecContext* encoder, AVStream* stream);
    double AudioTime() const;
    void Fail(int32_t code);
    void Notify(std::condition_variable& cv, bool& flag);
    void FreeAll();

    CErrorLatch* latch_;
    CodecChoice videoCodec_;
    CodecChoice audioCodec_;
    SourceFormat source_;
    OutputSettings settings_;

    AVFormatContext* format_ = nullptr;
    bool fileOpen_ = false;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    CVideoEncoder videoEncoder_;
    CAudioEncoder audioEncoder_;
    bool hasVideo_ = false;
    bool hasAudio_ = false;

    CFramePool pool_;
    CRingBuffer ring_;
    size_t audioInputLength_ = kFirstAudioLength;
    std::vector<uint8_t> audioChunk_;
    SwsContext* scaler_ = nullptr;

    // Decoding thread's count of pictures offered, the output time stamp of
    // the last queued one, and the source rate the count runs at.
    int64_t picturesIn_ = 0;
    int64_t lastQueuedPts_ = -1;
    int sourceRate_ = 0;

    // Muxing thread's clocks, in source time.
    int64_t audioSamplesOut_ = 0;
    double videoTime_ = 0.0;

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int32_t> error_{0};
    std::mutex wakeMutex_;
    std::condition_variable workCv_;
    std::condition_variable roomCv_;
    bool workPending_ = false;
    bool roomPending_ = false;
};

}  // namespace Convexa
