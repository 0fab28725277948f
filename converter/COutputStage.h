// Third stage of a conversion: keeps the host's parameters, learns the
// source's picture size, frame rate and sample rate from the first decoded
// frames, opens the muxer once both are known and passes every frame on,
// waiting while the muxer is busy. Frames that come before the muxer can be
// opened are kept (up to a bound) and handed on right after it opens, so the
// start of a recording is not lost and sound and pictures start together.
#pragma once

#include "converter/CEvent.h"
#include "converter/Convexa.h"
#include "converter/OutputRecords.h"
#include "converter/StreamDecoder.h"

#include <memory>
#include <string>
#include <vector>

namespace Convexa {

class CErrorLatch;
class CMuxer;

class COutputStage {
public:
    static constexpr size_t kMaxEarlyBytes = 16u << 20;

    explicit COutputStage(CErrorLatch* latch);
    ~COutputStage();
    COutputStage(const COutputStage&) = delete;
    COutputStage& operator=(const COutputStage&) = delete;

    // Host thread. Checks and keeps the record; 100, 203 or 215.
    int32_t SetParameters(const ConvertParam* record, const char* outputFile);
    // Decoding thread. One decoded frame.
    int32_t InputFrame(const DecodedFrameInfo* frame);
    // Decoding thread (the decoder stage's pass-on check). 100 or 201.
    int32_t AcceptParameters(const ConvertParam* record) const;
    // Any thread. Kept, not used.
    int32_t SetSize(int width, int height);
    // Host thread, after decoding has stopped. Closes the muxer (the trailer
    // is written) and forgets the parameters; the muxer's result.
    int32_t Stop();

private:
    struct EarlyFrame {
        DecodedFrameInfo info;
        std::vector<uint8_t> bytes;
    };

    int32_t Prepare();
    int32_t LearnFormats(const DecodedFrameInfo& frame);
    int32_t OpenMuxer();
    void KeepEarly(const DecodedFrameInfo& frame);
    int32_t PassOnEarly();
    int32_t PassOn(const DecodedFrameInfo& frame);
    int32_t InputVideo(const DecodedFrameInfo& frame);
    int32_t InputAudio(const DecodedFrameInfo& frame);

    CErrorLatch* latch_;
    std::unique_ptr<SourceFormat> source_;
    std::unique_ptr<OutputSettings> settings_;
    int state_ = 0;
    bool videoKnown_ = false;
    bool audioKnown_ = false;
    int videoChoice_ = 0;
    int audioChoice_ = 0;
    int kind_ = 0;
    int width_ = 0;
    int height_ = 0;
    CEvent stop_;
    CMuxer* muxer_ = nullptr;
    std::string outputFile_;
    std::vector<EarlyFrame> early_;
    size_t earlyBytes_ = 0;
};

}  // namespace Convexa
