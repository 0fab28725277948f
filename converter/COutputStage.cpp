#include "COutputStage.h"

#include "CErrorLatch.h"
#include "FmtMux.h"
#include "ResultCodes.h"

#include <new>

namespace Convexa {

namespace {

constexpr auto kRetryWait = std::chrono::milliseconds(2);

bool IsValid(const ConvertParam& p) {
    if (p.AudioBitRate < 8000 || p.StreamKind < 1 || p.StreamKind > 3 || p.Preset < 0 || p.Preset > 2) return false;
    if (p.Preset == 0 && (p.VideoCodec < 0 || p.VideoCodec > 3 || p.AudioCodec < 0 || p.AudioCodec > 2)) return false;
    if (p.VideoBitRate < 1000 || p.VideoBitRate > 1000000000 || p.FrameRate < 1) return false;
    return p.Width > 0 && p.Height > 0;
}

}  // namespace

COutputStage::COutputStage(CErrorLatch* latch) : m_latch(latch) {}

COutputStage::~COutputStage() { Stop(); }

int32_t COutputStage::Prepare() {
    if (!m_source || !m_settings) {
        m_source.reset(new (std::nothrow) SourceFormat{});
        m_settings.reset(new (std::nothrow) OutputSettings{});
        m_stop.Reset();
    }
    if (m_muxer == nullptr) FMTMUX_Create(&m_muxer, m_latch);
    return m_source && m_settings ? kOk : kNoMemory;
}

int32_t COutputStage::SetParameters(const ConvertParam* record, const char* outputFile) {
    if (record == nullptr || outputFile == nullptr) return kStageMissing;
    m_outputFile = outputFile;
    if (Prepare() != kOk) return kStageMissing;
    if (!IsValid(*record)) return kBadParameter;
    if (record->Preset == 0) {
        m_videoChoice = record->VideoCodec;
        m_audioChoice = record->AudioCodec;
    }
    m_settings->width = record->Width;
    m_settings->height = record->Height;
    m_settings->frameRate = record->FrameRate;
    m_settings->videoBitRate = record->VideoBitRate;
    m_settings->audioBitRate = record->AudioBitRate;
    m_settings->preset = record->Preset;
    m_settings->streamKind = record->StreamKind;
    m_settings->reserved = record->Reserved;
    m_kind = record->StreamKind;
    return kOk;
}

int32_t COutputStage::AcceptParameters(const ConvertParam* record) const { return record != nullptr ? kOk : kMissing; }

int32_t COutputStage::SetSize(int width, int height) {
    m_width = width;
    m_height = height;
    return kOk;
}

int32_t COutputStage::InputFrame(const DecodedFrameInfo* frame) {
    if (frame == nullptr) return kMissing;
    if (Prepare() != kOk || m_kind == 0) return kStageMissing;
    int32_t rc = kOk;
    if (m_state == 0) {
        rc = LearnFormats(*frame);
        if (rc == kOk && m_state == 0) {
            KeepEarly(*frame);
            return kOk;
        }
        if (rc == kOk) rc = PassOnEarly();
    }
    if (rc == kOk) rc = PassOn(*frame);
    if (rc != kOk && m_latch != nullptr) m_latch->Set(rc);
    return rc;
}

int32_t COutputStage::LearnFormats(const DecodedFrameInfo& frame) {
    if (m_kind == kKindAudioOnly) m_videoKnown = true;
    if (m_kind == kKindVideoOnly) m_audioKnown = true;
    if (!m_audioKnown && frame.type == kFrameAudio) {
        if (frame.height == 0 || frame.rate == 0) return kBadFrame;
        m_source->sampleRate = frame.rate;
        m_source->audioValue = frame.height * 1000;
        m_audioKnown = true;
    }
    if (!m_videoKnown && frame.type == kFrameVideo) {
        if (frame.width == 0 || frame.height == 0) return kBadFrame;
        m_source->width = frame.width;
        m_source->height = frame.height;
        m_source->frameRate = frame.rate != 0 ? frame.rate : 1;
        m_videoKnown = true;
    }
    if (!m_videoKnown || !m_audioKnown) return kOk;
    return OpenMuxer();
}

int32_t COutputStage::OpenMuxer() {
    if (!m_source || !m_settings || m_muxer == nullptr) return kStageMissing;
    if (m_source->frameRate > 0 && m_settings->frameRate >= m_source->frameRate)
        m_settings->frameRate = m_source->frameRate;
    if (m_settings->preset == 0) FMTMUX_SetCodec(m_muxer, m_videoChoice, m_audioChoice);
    int32_t rc = FMTMUX_Open(m_muxer, m_outputFile.c_str(), m_source.get(), m_settings.get());
    if (rc != kOk) return rc;
    m_state = 1;
    return kOk;
}

void COutputStage::KeepEarly(const DecodedFrameInfo& frame) {
    bool wanted = frame.type == kFrameVideo ? m_kind != kKindAudioOnly : m_kind != kKindVideoOnly;
    if (!wanted || frame.data == nullptr || frame.length <= 0 ||
        m_earlyBytes + static_cast<size_t>(frame.length) > kMaxEarlyBytes)
        return;
    EarlyFrame early{frame, std::vector<uint8_t>(frame.data, frame.data + frame.length)};
    m_earlyBytes += early.bytes.size();
    m_early.push_back(std::move(early));
}

int32_t COutputStage::PassOnEarly() {
    std::vector<EarlyFrame> early;
    early.swap(m_early);
    m_earlyBytes = 0;
    for (EarlyFrame& frame : early) {
        frame.info.data = frame.bytes.data();
        int32_t rc = PassOn(frame.info);
        if (rc != kOk) return rc;
    }
    return kOk;
}

int32_t COutputStage::PassOn(const DecodedFrameInfo& frame) {
    if (m_stop.IsSet()) return kOk;
    if (frame.type == kFrameVideo) return InputVideo(frame);
    if (frame.type == kFrameAudio) return InputAudio(frame);
    return kOk;
}

int32_t COutputStage::InputVideo(const DecodedFrameInfo& frame) {
    if (!m_source || !m_settings || m_muxer == nullptr || frame.width == 0 || frame.height == 0 ||
        frame.data == nullptr || frame.length <= 0)
        return kBadFrame;
    if (m_kind == kKindAudioOnly) return kOk;
    if (frame.width != m_source->width || frame.height != m_source->height) {
        m_source->width = frame.width;
        m_source->height = frame.height;
        m_source->frameRate = frame.rate != 0 ? frame.rate : 1;
    }
    int32_t rc;
    while ((rc = FMTMUX_InputData(m_muxer, frame.data, static_cast<size_t>(frame.length), true, m_source.get())) ==
               kVideoBusy &&
           !m_stop.IsSet())
        FMTMUX_WaitForRoom(m_muxer, kRetryWait);
    return rc == kVideoBusy ? kOk : rc;
}

int32_t COutputStage::InputAudio(const DecodedFrameInfo& frame) {
    if (m_muxer == nullptr) return kMissing;
    if (frame.data == nullptr || frame.length <= 0) return kNoAudioData;
    if (m_state != 1 || m_kind == kKindVideoOnly) return kOk;
    int32_t rc;
    while ((rc = FMTMUX_InputData(m_muxer, frame.data, static_cast<size_t>(frame.length), false, nullptr)) ==
               kAudioBusy &&
           !m_stop.IsSet())
        FMTMUX_WaitForRoom(m_muxer, kRetryWait);
    return rc == kAudioBusy ? kOk : rc;
}

int32_t COutputStage::Stop() {
    m_stop.Set();
    int32_t rc = kOk;
    if (m_state == 0 && (m_videoKnown || m_audioKnown) && m_latch != nullptr) {
        // Frames came, but never both streams the host asked for: no file was written.
        m_latch->Set(kWrongStreams);
    }
    if (m_muxer != nullptr) {
        rc = FMTMUX_Close(m_muxer);
        if (rc == kMuxerSettingMissing)
            rc = kOk;  // never opened: nothing was written
        else if (rc != kOk && m_latch != nullptr)
            m_latch->Set(rc);
        FMTMUX_Destroy(m_muxer);
        m_muxer = nullptr;
    }
    m_state = 0;
    m_videoKnown = false;
    m_audioKnown = false;
    m_kind = 0;
    m_source.reset();
    m_settings.reset();
    m_early.clear();
    m_earlyBytes = 0;
    return rc;
}

}  // namespace Convexa
