#include "CDecodeStage.h"

#include "COutputStage.h"
#include "ResultCodes.h"
#include "StreamDecoder.h"

namespace Convexa {

CDecodeStage::~CDecodeStage() { VSD_DestroyHandle(m_decoder); }

int32_t CDecodeStage::Open(const uint8_t* header, int32_t length) {
    m_stop.Reset();
    if (m_decoder != nullptr || header == nullptr || length <= 0) return kMissing;
    if (length < kHeaderLength) return kHeaderRefused;
    return VSD_CreateHandle(header, kHeaderLength, kDecoderBuffer, &m_decoder) == 1 ? kOk : kHeaderRefused;
}

int32_t CDecodeStage::Input(const uint8_t* data, int32_t length, int32_t type) {
    if (data == nullptr || length <= 0) return kMissing;
    if (type == kInputHeader) return Open(data, length);
    if (type == kInputData) return Decode(data, length);
    return kOk;
}

int32_t CDecodeStage::Decode(const uint8_t* data, int32_t length) {
    if (data == nullptr || length <= 0 || m_decoder == nullptr) return kStageMissing;
    if (VSD_InputData(m_decoder, data, length) == 0) return kDataRefused;
    DecodedFrameInfo frame{};
    while (VSD_GetOneFrame(m_decoder, &frame) == 1) {
        if (m_stop.IsSet()) break;
        if (m_next == nullptr) return kStageMissing;
        int32_t rc = m_next->InputFrame(&frame);
        if (rc != kOk) return rc;
    }
    return kOk;
}

int32_t CDecodeStage::IsOpen() const { return m_decoder != nullptr ? kOk : kMissing; }

int32_t CDecodeStage::SetNext(COutputStage* next) {
    if (next == nullptr) return kMissing;
    m_next = next;
    return kOk;
}

int32_t CDecodeStage::AcceptParameters(const ConvertParam* record) const {
    if (record == nullptr) return kMissing;
    return m_next != nullptr ? m_next->AcceptParameters(record) : kMissing;
}

int32_t CDecodeStage::Stop() {
    m_stop.Set();
    int32_t rc = m_next != nullptr ? m_next->Stop() : kOk;
    VSD_DestroyHandle(m_decoder);
    m_decoder = nullptr;
    return rc;
}

int32_t CDecodeStage::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
    return m_next != nullptr ? m_next->SetSize(width, height) : kBadParameter;
}

}  // namespace Convexa
