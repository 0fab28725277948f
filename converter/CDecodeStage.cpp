/*
 * Feeds a header and then stream data to the stream decoder, and passes the pictures it yields
 * straight on to the next stage within the same call. The header must come first, since it creates
 * the decoder handle that later data needs. Stopping sets a flag, stops the next stage and then
 * destroys the handle, after which a new header can open the stage again.
 */
#include "converter/CDecodeStage.h"

#include "converter/COutputStage.h"
#include "converter/ResultCodes.h"
#include "converter/StreamDecoder.h"

namespace Convexa {

CDecodeStage::~CDecodeStage() { VSD_DestroyHandle(decoder_); }

int32_t CDecodeStage::Open(const uint8_t* header, int32_t length) {
    // The flag stays set after a Stop, so it is cleared here; otherwise the next conversion would
    // leave its decode loop at the first frame.
    stop_.Reset();
    if (decoder_ != nullptr || header == nullptr || length <= 0) return kMissing;
    if (length < kHeaderLength) return kHeaderRefused;
    return VSD_CreateHandle(header, kHeaderLength, kDecoderBuffer, &decoder_) == 1 ? kOk : kHeaderRefused;
}

int32_t CDecodeStage::Input(const uint8_t* data, int32_t length, int32_t type) {
    if (data == nullptr || length <= 0) return kMissing;
    if (type == kInputHeader) return Open(data, length);
    if (type == kInputData) return Decode(data, length);
    return kOk;
}

int32_t CDecodeStage::Decode(const uint8_t* data, int32_t length) {
    if (data == nullptr || length <= 0 || decoder_ == nullptr) return kStageMissing;
    if (VSD_InputData(decoder_, data, length) == 0) return kDataRefused;
    DecodedFrameInfo frame{};
    // One block of data may yield several frames or none. A failure in the next stage ends the
    // loop with the frames after it undelivered.
    while (VSD_GetOneFrame(decoder_, &frame) == 1) {
        if (stop_.IsSet()) break;
        if (next_ == nullptr) return kStageMissing;
        int32_t rc = next_->InputFrame(&frame);
        if (rc != kOk) return rc;
    }
    return kOk;
}

int32_t CDecodeStage::IsOpen() const { return decoder_ != nullptr ? kOk : kMissing; }

int32_t CDecodeStage::SetNext(COutputStage* next) {
    if (next == nullptr) return kMissing;
    next_ = next;
    return kOk;
}

int32_t CDecodeStage::AcceptParameters(const ConvertParam* record) const {
    if (record == nullptr) return kMissing;
    return next_ != nullptr ? next_->AcceptParameters(record) : kMissing;
}

int32_t CDecodeStage::Stop() {
    stop_.Set();
    int32_t rc = next_ != nullptr ? next_->Stop() : kOk;
    VSD_DestroyHandle(decoder_);
    decoder_ = nullptr;
    return rc;
}

int32_t CDecodeStage::SetSize(int width, int height) {
    width_ = width;
    height_ = height;
    return next_ != nullptr ? next_->SetSize(width, height) : kBadParameter;
}

}  // namespace Convexa
