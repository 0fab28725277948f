/*
 * Sits between the decoder and the muxer: InputFrame holds frames back until the formats that the
 * requested stream kind needs are known, then opens the muxer and hands on the kept frames ahead
 * of the current one. state_ is 0 while formats are being learned and 1 once the muxer is open.
 * SetParameters has to accept a record first, because it sets kind_, which decides what is waited
 * for. Stop closes the muxer and clears the state for the next conversion.
 */
#include "converter/COutputStage.h"

#include "converter/CErrorLatch.h"
#include "converter/FmtMux.h"
#include "converter/ResultCodes.h"

#include <new>

namespace Convexa {

namespace {

constexpr auto kRetryWait = std::chrono::milliseconds(2);

// The codec choices are checked for preset 0 alone, because OpenMuxer hands them to the muxer in
// that case only.
bool IsValid(const ConvertParam& p) {
    if (p.AudioBitRate < 8000 || p.StreamKind < 1 || p.StreamKind > 3 || p.Preset < 0 || p.Preset > 2) return false;
    if (p.Preset == 0 && (p.VideoCodec < 0 || p.VideoCodec > 3 || p.AudioCodec < 0 || p.AudioCodec > 2)) return false;
    if (p.VideoBitRate < 1000 || p.VideoBitRate > 1000000000 || p.FrameRate < 1) return false;
    return p.Width > 0 && p.Height > 0;
}

}  // namespace

COutputStage::COutputStage(CErrorLatch* latch) : latch_(latch) {}

COutputStage::~COutputStage() { Stop(); }

// Does its work again after Stop, which frees both records: making new ones is also when stop_ is
// rearmed, so that frames flow in the next conversion. A muxer that could not be created is not
// reported here; OpenMuxer finds the null handle and returns kStageMissing.
int32_t COutputStage::Prepare() {
    if (!source_ || !settings_) {
        source_.reset(new (std::nothrow) SourceFormat{});
        settings_.reset(new (std::nothrow) OutputSettings{});
        stop_.Reset();
    }
    if (muxer_ == nullptr) FMTMUX_Create(&muxer_, latch_);
    return source_ && settings_ ? kOk : kNoMemory;
}

int32_t COutputStage::SetParameters(const ConvertParam* record, const char* outputFile) {
    if (record == nullptr || outputFile == nullptr) return kStageMissing;
    outputFile_ = outputFile;
    if (Prepare() != kOk) return kStageMissing;
    if (!IsValid(*record)) return kBadParameter;
    if (record->Preset == 0) {
        videoChoice_ = record->VideoCodec;
        audioChoice_ = record->AudioCodec;
    }
    settings_->width = record->Width;
    settings_->height = record->Height;
    settings_->frameRate = record->FrameRate;
    settings_->videoBitRate = record->VideoBitRate;
    settings_->audioBitRate = record->AudioBitRate;
    settings_->preset = record->Preset;
    settings_->streamKind = record->StreamKind;
    settings_->reserved = record->Reserved;
    kind_ = record->StreamKind;
    return kOk;
}

int32_t COutputStage::AcceptParameters(const ConvertParam* record) const { return record != nullptr ? kOk : kMissing; }

int32_t COutputStage::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    return kOk;
}

int32_t COutputStage::InputFrame(const DecodedFrameInfo* frame) {
    if (frame == nullptr) return kMissing;
    if (Prepare() != kOk || kind_ == 0) return kStageMissing;
    int32_t rc = kOk;
    if (state_ == 0) {
        rc = LearnFormats(*frame);
        // Still 0 means that a format is missing, so the frame is set aside and the call succeeds.
        // The frame that completes the formats is not kept: it goes out below, after the early
        // ones, which preserves the decoding order.
        if (rc == kOk && state_ == 0) {
            KeepEarly(*frame);
            return kOk;
        }
        if (rc == kOk) rc = PassOnEarly();
    }
    if (rc == kOk) rc = PassOn(*frame);
    if (rc != kOk && latch_ != nullptr) latch_->Set(rc);
    return rc;
}

int32_t COutputStage::LearnFormats(const DecodedFrameInfo& frame) {
    // A stream the host did not ask for counts as known at once, so it cannot hold up the opening.
    if (kind_ == kKindAudioOnly) videoKnown_ = true;
    if (kind_ == kKindVideoOnly) audioKnown_ = true;
    if (!audioKnown_ && frame.type == kFrameAudio) {
        if (frame.height == 0 || frame.rate == 0) return kBadFrame;
        source_->sampleRate = frame.rate;
        // For sound, the decoder puts the channel count in height: 2 channels give 2000.
        source_->audioValue = frame.height * 1000;
        audioKnown_ = true;
    }
    if (!videoKnown_ && frame.type == kFrameVideo) {
        if (frame.width == 0 || frame.height == 0) return kBadFrame;
        source_->width = frame.width;
        source_->height = frame.height;
        source_->frameRate = frame.rate != 0 ? frame.rate : 1;
        videoKnown_ = true;
    }
    if (!videoKnown_ || !audioKnown_) return kOk;
    return OpenMuxer();
}

int32_t COutputStage::OpenMuxer() {
    if (!source_ || !settings_ || muxer_ == nullptr) return kStageMissing;
    // Caps the output rate at the source's: 30 asked for from a source of 25 becomes 25, while 15
    // stays 15.
    if (source_->frameRate > 0 && settings_->frameRate >= source_->frameRate) settings_->frameRate = source_->frameRate;
    if (settings_->preset == 0) FMTMUX_SetCodec(muxer_, videoChoice_, audioChoice_);
    int32_t rc = FMTMUX_Open(muxer_, outputFile_.c_str(), source_.get(), settings_.get());
    if (rc != kOk) return rc;
    state_ = 1;
    return kOk;
}

// The bytes are copied because the decoder reuses its buffer for later frames. A frame that would
// exceed the bound is dropped without an error: a 1920x1080 picture takes 3110400 bytes, so five
// fit into 16 MiB and a sixth does not.
void COutputStage::KeepEarly(const DecodedFrameInfo& frame) {
    bool wanted = frame.type == kFrameVideo ? kind_ != kKindAudioOnly : kind_ != kKindVideoOnly;
    if (!wanted || frame.data == nullptr || frame.length <= 0 ||
        earlyBytes_ + static_cast<size_t>(frame.length) > kMaxEarlyBytes)
        return;
    EarlyFrame early{frame, std::vector<uint8_t>(frame.data, frame.data + frame.length)};
    earlyBytes_ += early.bytes.size();
    early_.push_back(std::move(early));
}

int32_t COutputStage::PassOnEarly() {
    std::vector<EarlyFrame> early;
    // Emptying early_ first means that no frame is sent twice when PassOn fails midway; the rest
    // is then discarded.
    early.swap(early_);
    earlyBytes_ = 0;
    for (EarlyFrame& frame : early) {
        // The kept info still points at the decoder's buffer, so it is turned to the copy.
        frame.info.data = frame.bytes.data();
        int32_t rc = PassOn(frame.info);
        if (rc != kOk) return rc;
    }
    return kOk;
}

int32_t COutputStage::PassOn(const DecodedFrameInfo& frame) {
    if (stop_.IsSet()) return kOk;
    if (frame.type == kFrameVideo) return InputVideo(frame);
    if (frame.type == kFrameAudio) return InputAudio(frame);
    return kOk;
}

int32_t COutputStage::InputVideo(const DecodedFrameInfo& frame) {
    if (!source_ || !settings_ || muxer_ == nullptr || frame.width == 0 || frame.height == 0 || frame.data == nullptr ||
        frame.length <= 0)
        return kBadFrame;
    if (kind_ == kKindAudioOnly) return kOk;
    if (frame.width != source_->width || frame.height != source_->height) {
        source_->width = frame.width;
        source_->height = frame.height;
        source_->frameRate = frame.rate != 0 ? frame.rate : 1;
    }
    // Busy is the one result that is retried, which holds back the decoding thread while the muxer
    // catches up. Once stop_ is set the picture is given up and reported as kOk, so a stop does
    // not look like an error.
    int32_t rc;
    while ((rc = FMTMUX_InputData(muxer_, frame.data, static_cast<size_t>(frame.length), true, source_.get())) ==
               kVideoBusy &&
           !stop_.IsSet())
        FMTMUX_WaitForRoom(muxer_, kRetryWait);
    return rc == kVideoBusy ? kOk : rc;
}

int32_t COutputStage::InputAudio(const DecodedFrameInfo& frame) {
    if (muxer_ == nullptr) return kMissing;
    if (frame.data == nullptr || frame.length <= 0) return kNoAudioData;
    if (state_ != 1 || kind_ == kKindVideoOnly) return kOk;
    int32_t rc;
    while ((rc = FMTMUX_InputData(muxer_, frame.data, static_cast<size_t>(frame.length), false, nullptr)) ==
               kAudioBusy &&
           !stop_.IsSet())
        FMTMUX_WaitForRoom(muxer_, kRetryWait);
    return rc == kAudioBusy ? kOk : rc;
}

// Setting stop_ first ends the retry loops above. A repeated call, such as the destructor's after
// an explicit Stop, finds no muxer and cleared flags and returns kOk.
int32_t COutputStage::Stop() {
    stop_.Set();
    int32_t rc = kOk;
    if (state_ == 0 && (videoKnown_ || audioKnown_) && latch_ != nullptr) {
        // Frames came, but never both streams the host asked for: no file was written.
        latch_->Set(kWrongStreams);
    }
    if (muxer_ != nullptr) {
        rc = FMTMUX_Close(muxer_);
        if (rc == kMuxerSettingMissing)
            rc = kOk;  // never opened: nothing was written
        else if (rc != kOk && latch_ != nullptr)
            latch_->Set(rc);
        FMTMUX_Destroy(muxer_);
        muxer_ = nullptr;
    }
    state_ = 0;
    videoKnown_ = false;
    audioKnown_ = false;
    kind_ = 0;
    source_.reset();
    settings_.reset();
    early_.clear();
    earlyBytes_ = 0;
    return rc;
}

}  // namespace Convexa
