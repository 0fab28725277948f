#include "CMuxer.h"

#include "CErrorLatch.h"
#include "CLog.h"
#include "ResultCodes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <system_error>

namespace Convexa {

namespace {

constexpr CodecChoice kVideoChoices[4] = {
    {AV_CODEC_ID_MPEG4, "libxvid"},
    {AV_CODEC_ID_MSMPEG4V3, nullptr},
    {AV_CODEC_ID_H264, "libx264"},
    {AV_CODEC_ID_MSMPEG4V2, nullptr},
};
constexpr CodecChoice kAudioChoices[4] = {
    {AV_CODEC_ID_AAC, "aac"},
    {AV_CODEC_ID_MP2, "mp2"},
    {AV_CODEC_ID_PCM_S16LE, nullptr},
    {AV_CODEC_ID_FLAC, nullptr},
};
constexpr CodecChoice kWindowsMediaVideo = {AV_CODEC_ID_WMV2, nullptr};
constexpr CodecChoice kWindowsMediaAudio = {AV_CODEC_ID_WMAV2, nullptr};

}  // namespace

CMuxer::CMuxer(CErrorLatch* latch) : m_latch(latch) {}

CMuxer::~CMuxer() { Close(); }

int32_t CMuxer::SetCodec(int videoChoice, int audioChoice) {
    if (videoChoice >= 0 && videoChoice <= 3) m_videoCodec = kVideoChoices[videoChoice];
    if (audioChoice >= 0 && audioChoice <= 3) m_audioCodec = kAudioChoices[audioChoice];
    if (m_videoCodec.id == AV_CODEC_ID_NONE) return kMuxerSettingMissing;
    if (m_audioCodec.id == AV_CODEC_ID_NONE) return kNoAudioStream;
    return kOk;
}

int32_t CMuxer::Open(const std::string& fileName, const SourceFormat& source, const OutputSettings& settings) {
    if (m_format != nullptr) return kOk;
    if (fileName.empty()) return kMuxerSettingMissing;
    m_source = source;
    m_settings = settings;
    m_sourceRate = source.frameRate > 0 ? source.frameRate : 1;
    if (settings.preset == 1) {
        m_videoCodec = kWindowsMediaVideo;
        m_audioCodec = kWindowsMediaAudio;
    } else if (settings.preset == 2) {
        m_videoCodec = kVideoChoices[2];
        m_audioCodec = kAudioChoices[0];
    }
    int32_t rc = CreateContainer(fileName);
    if (rc == kOk && settings.streamKind != kKindAudioOnly) {
        if (!m_pool.Create(settings.width, settings.height, kPoolPictures))
            rc = kMuxerNoMemory;
        else if (m_format->oformat->video_codec != AV_CODEC_ID_NONE)
            rc = AddVideo();
    }
    if (rc == kOk && settings.streamKind != kKindVideoOnly) {
        if (!m_ring.Create(kRingBlocks * m_audioInputLength))
            rc = kMuxerNoMemory;
        else if (m_format->oformat->audio_codec != AV_CODEC_ID_NONE)
            rc = AddAudio();
    }
    if (rc == kOk) {
        av_dump_format(m_format, 0, fileName.c_str(), 1);
        rc = OpenFile(fileName);
    }
    if (rc != kOk) FreeAll();
    return rc;
}

int32_t CMuxer::CreateContainer(const std::string& fileName) {
    const AVOutputFormat* container = av_guess_format(nullptr, fileName.c_str(), nullptr);
    if (container == nullptr) {
        CLog::Error("av_guess_format(%s): no container for this name", fileName.c_str());
        return kNoContainer;
    }
    if (avformat_alloc_output_context2(&m_format, container, nullptr, fileName.c_str()) < 0 || m_format == nullptr)
        return kNoContainer;
    return kOk;
}

int32_t CMuxer::AddVideo() {
    if (m_videoCodec.id == AV_CODEC_ID_NONE || m_settings.width <= 0 || m_settings.height <= 0 ||
        m_settings.frameRate <= 0)
        return kMuxerSettingMissing;
    m_videoStream = avformat_new_stream(m_format, nullptr);
    if (m_videoStream == nullptr) return kNoContainer;
    VideoEncoderSettings s;
    s.width = m_settings.width;
    s.height = m_settings.height;
    s.frameRate = m_settings.frameRate;
    s.bitRate = m_settings.videoBitRate;
    s.globalHeader = (m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    int32_t rc = m_videoEncoder.Open(m_videoCodec, s);
    if (rc != kOk) return rc;
    AVCodecContext* ctx = m_videoEncoder.Context();
    if (avcodec_parameters_from_context(m_videoStream->codecpar, ctx) < 0) return kNoContainer;
    m_videoStream->time_base = ctx->time_base;
    m_videoStream->avg_frame_rate = ctx->framerate;
    if (m_videoCodec.encoder != nullptr && std::strcmp(m_videoCodec.encoder, "libxvid") == 0 &&
        std::strcmp(m_format->oformat->name, "avi") == 0)
        m_videoStream->codecpar->codec_tag = MKTAG('X', 'V', 'I', 'D');
    m_hasVideo = true;
    return kOk;
}

int32_t CMuxer::AddAudio() {
    if (m_audioCodec.id == AV_CODEC_ID_NONE || m_audioInputLength == 0) return kNoAudioStream;
    if (m_source.sampleRate <= 0 || static_cast<int64_t>(m_settings.audioBitRate) * m_source.sampleRate <= 0)
        return kMuxerSettingMissing;
    m_audioStream = avformat_new_stream(m_format, nullptr);
    if (m_audioStream == nullptr) return kNoAudioStream;
    AudioEncoderSettings s;
    s.bitRate = m_settings.audioBitRate;
    s.sourceRate = m_source.sampleRate;
    s.inputLength = static_cast<int>(m_audioInputLength);
    s.globalHeader = (m_format->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    int32_t rc = m_audioEncoder.Open(m_audioCodec, s);
    if (rc != kOk) return rc;
    AVCodecContext* ctx = m_audioEncoder.Context();
    if (avcodec_parameters_from_context(m_audioStream->codecpar, ctx) < 0) return kNoAudioStream;
    m_audioStream->time_base = ctx->time_base;
    m_audioChunk.assign(m_audioEncoder.ChunkBytes(), 0);
    m_hasAudio = true;
    return kOk;
}

int32_t CMuxer::OpenFile(const std::string& fileName) {
    if (!(m_format->oformat->flags & AVFMT_NOFILE)) {
        int rc = avio_open(&m_format->pb, fileName.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0) {
            CLog::Error("avio_open(%s): %d", fileName.c_str(), rc);
            return kOutputOpen;
        }
        m_fileOpen = true;
    }
    int rc = avformat_write_header(m_format, nullptr);
    if (rc < 0) {
        CLog::Error("avformat_write_header(%s): %d", fileName.c_str(), rc);
        return kHeaderWrite;
    }
    return kOk;
}

int32_t CMuxer::StartThread() {
    m_stop = false;
    try {
        m_thread = std::thread(&CMuxer::Run, this);
    } catch (const std::system_error& e) {
        CLog::Error("std::thread(muxing): %s", e.what());
        return kThreadCreate;
    }
    return kOk;
}

int32_t CMuxer::InputData(const uint8_t* data, size_t length, bool video, const SourceFormat* source) {
    if (data == nullptr || length == 0) return kMuxerSettingMissing;
    if (int32_t error = m_error.load()) return error;
    if (m_format == nullptr) return kMuxerSettingMissing;
    if (!m_thread.joinable()) {
        int32_t rc = StartThread();
        if (rc != kOk) return rc;
    }
    if (video && m_settings.streamKind != kKindAudioOnly)
        return InputVideo(data, length, source != nullptr ? *source : m_source);
    if (m_settings.streamKind == kKindVideoOnly) return kOk;
    return InputAudio(data, length);
}

int32_t CMuxer::InputVideo(const uint8_t* data, size_t length, const SourceFormat& source) {
    if (!m_hasVideo) return kOk;  // the container keeps no pictures
    const int w = source.width;
    const int h = source.height;
    if (w <= 0 || h <= 0 || length < static_cast<size_t>(w) * h * 3 / 2) return kMuxerSettingMissing;
    // Stamp by source time: with an output rate below the source's, pictures
    // that fall between two output pictures are left out.
    const int64_t pts = m_picturesIn * m_settings.frameRate / m_sourceRate;
    if (pts <= m_lastQueuedPts) {
        ++m_picturesIn;
        return kOk;
    }
    AVFrame* picture = m_pool.TakeFree();
    if (picture == nullptr) {
        bool audioWaits = m_ring.Used() > m_audioEncoder.ChunkBytes();
        if (!m_hasAudio || m_settings.streamKind == kKindVideoOnly || audioWaits) return kVideoBusy;
        // The muxing thread waits for audio, not for this picture: drop it.
        ++m_picturesIn;
        return kOk;
    }
    int32_t rc = CopyPicture(data, w, h, picture);
    if (rc != kOk) {
        m_pool.GiveBack(picture);
        return rc;
    }
    picture->pts = pts;
    m_pool.PushReady(picture);
    m_lastQueuedPts = pts;
    ++m_picturesIn;
    Notify(m_workCv, m_workPending);
    return kOk;
}

int32_t CMuxer::CopyPicture(const uint8_t* data, int w, int h, AVFrame* picture) {
    const size_t lumaSize = static_cast<size_t>(w) * h;
    const uint8_t* planes[4] = {data, data + lumaSize + lumaSize / 4, data + lumaSize, nullptr};
    const int strides[4] = {w, w / 2, w / 2, 0};
    if (w == m_settings.width && h == m_settings.height) {
        av_image_copy(picture->data, picture->linesize, planes, strides, AV_PIX_FMT_YUV420P, w, h);
        return kOk;
    }
    m_scaler = sws_getCachedContext(m_scaler, w, h, AV_PIX_FMT_YUV420P, m_settings.width, m_settings.height,
                                    AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (m_scaler == nullptr) {
        CLog::Error("sws_getCachedContext(%dx%d to %dx%d): failed", w, h, m_settings.width, m_settings.height);
        return kNoContainer;
    }
    sws_scale(m_scaler, planes, strides, 0, h, picture->data, picture->linesize);
    return kOk;
}

int32_t CMuxer::InputAudio(const uint8_t* data, size_t length) {
    if (!m_hasAudio) return kOk;  // the container keeps no sound
    if (length != m_audioInputLength) {
        m_audioInputLength = length;
        if (!m_ring.Resize(kRingBlocks * length)) return kMuxerNoMemory;
    }
    if (m_ring.Write(data, length)) {
        Notify(m_workCv, m_workPending);
        return kOk;
    }
    if (m_settings.streamKind != kKindAudioOnly && !m_pool.HasReady())
        return kOk;  // the muxing thread waits for a picture, not for this block: drop it
    return kAudioBusy;
}

void CMuxer::WaitForRoom(std::chrono::milliseconds timeout) {
    std::unique_lock lock(m_wakeMutex);
    m_roomCv.wait_for(lock, timeout, [this] { return m_roomPending || m_error.load() != 0; });
    m_roomPending = false;
}

void CMuxer::Notify(std::condition_variable& cv, bool& flag) {
    {
        std::lock_guard lock(m_wakeMutex);
        flag = true;
    }
    cv.notify_one();
}

void CMuxer::Run() {
    for (;;) {
        // Read before trying, so that nothing queued before the stop is missed.
        const bool stopping = m_stop.load();
        int32_t rc = WriteNext(false);
        if (rc == kOk) continue;
        if (rc != kNoPicture && rc != kNoAudio) {
            Fail(rc);
            return;
        }
        if (stopping) {
            rc = Drain();
            if (rc != kOk) Fail(rc);
            return;
        }
        std::unique_lock lock(m_wakeMutex);
        m_workCv.wait_for(lock, std::chrono::milliseconds(1), [this] { return m_workPending || m_stop.load(); });
        m_workPending = false;
    }
}

int32_t CMuxer::WriteNext(bool draining) {
    bool audio;
    if (!m_hasAudio || m_settings.streamKind == kKindVideoOnly)
        audio = false;
    else if (!m_hasVideo || m_settings.streamKind == kKindAudioOnly)
        audio = true;
    else
        audio = AudioTime() < m_videoTime;
    int32_t rc = audio ? WriteAudio(draining) : WritePicture();
    if (draining && (rc == kNoAudio || rc == kNoPicture)) {
        bool other = audio ? m_hasVideo && m_settings.streamKind != kKindAudioOnly
                           : m_hasAudio && m_settings.streamKind != kKindVideoOnly;
        if (other) rc = audio ? WritePicture() : WriteAudio(draining);
    }
    return rc;
}

int32_t CMuxer::WriteAudio(bool draining) {
    const size_t chunk = m_audioEncoder.ChunkBytes();
    const size_t used = m_ring.Used();
    const size_t take = used >= chunk ? chunk : (draining ? used & ~size_t{1} : 0);
    if (take == 0) return kNoAudio;
    if (!m_ring.Read(m_audioChunk.data(), take)) return kBadHandle;
    Notify(m_roomCv, m_roomPending);
    m_audioSamplesOut += static_cast<int64_t>(take / 2);
    return m_audioEncoder.Encode(reinterpret_cast<const int16_t*>(m_audioChunk.data()), static_cast<int>(take / 2),
                                 [this](AVPacket* p, AVCodecContext* c) { return WritePacket(p, c, m_audioStream); });
}

int32_t CMuxer::WritePicture() {
    AVFrame* picture = m_pool.TakeReady();
    if (picture == nullptr) return kNoPicture;
    int32_t rc = m_videoEncoder.Encode(
        picture, [this](AVPacket* p, AVCodecContext* c) { return WritePacket(p, c, m_videoStream); });
    m_videoTime = static_cast<double>(picture->pts + 1) / m_settings.frameRate;
    m_pool.GiveBack(picture);
    Notify(m_roomCv, m_roomPending);
    return rc;
}

int32_t CMuxer::Drain() {
    int32_t rc;
    while ((rc = WriteNext(true)) == kOk) {
    }
    if (rc != kNoAudio && rc != kNoPicture) return rc;
    if (m_hasVideo) {
        rc = m_videoEncoder.Encode(nullptr,
                                   [this](AVPacket* p, AVCodecContext* c) { return WritePacket(p, c, m_videoStream); });
        if (rc != kOk) return rc;
    }
    if (m_hasAudio)
        return m_audioEncoder.Flush(
            [this](AVPacket* p, AVCodecContext* c) { return WritePacket(p, c, m_audioStream); });
    return kOk;
}

int32_t CMuxer::WritePacket(AVPacket* packet, AVCodecContext* encoder, AVStream* stream) {
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    int rc = av_interleaved_write_frame(m_format, packet);
    if (rc < 0) {
        CLog::Error("av_interleaved_write_frame(stream %d): %d", stream->index, rc);
        return kPacketWrite;
    }
    return kOk;
}

double CMuxer::AudioTime() const {
    return m_source.sampleRate > 0 ? static_cast<double>(m_audioSamplesOut) / m_source.sampleRate : 0.0;
}

void CMuxer::Fail(int32_t code) {
    int32_t none = 0;
    m_error.compare_exchange_strong(none, code);
    if (m_latch != nullptr) m_latch->Set(code);
    Notify(m_roomCv, m_roomPending);
}

int32_t CMuxer::Close() {
    if (m_thread.joinable()) {
        m_stop = true;
        Notify(m_workCv, m_workPending);
        m_thread.join();
    } else if (m_format != nullptr) {
        int32_t rc = Drain();
        if (rc != kOk) Fail(rc);
    }
    if (m_format == nullptr) {
        FreeAll();
        return kMuxerSettingMissing;
    }
    int rc = av_write_trailer(m_format);
    if (rc < 0) {
        CLog::Error("av_write_trailer: %d", rc);
        Fail(kPacketWrite);
    }
    if (m_fileOpen && avio_closep(&m_format->pb) < 0) Fail(kPacketWrite);
    m_fileOpen = false;
    int32_t error = m_error.load();
    FreeAll();
    return error != 0 ? error : kOk;
}

void CMuxer::FreeAll() {
    m_videoEncoder.Close();
    m_audioEncoder.Close();
    if (m_format != nullptr) {
        if (m_fileOpen) avio_closep(&m_format->pb);
        avformat_free_context(m_format);
    }
    m_format = nullptr;
    m_fileOpen = false;
    m_videoStream = nullptr;
    m_audioStream = nullptr;
    m_hasVideo = false;
    m_hasAudio = false;
    m_pool.Destroy();
    m_ring.Clear();
    m_audioChunk.clear();
    sws_freeContext(m_scaler);
    m_scaler = nullptr;
    m_audioInputLength = kFirstAudioLength;
    m_picturesIn = 0;
    m_lastQueuedPts = -1;
    m_audioSamplesOut = 0;
    m_videoTime = 0.0;
    m_stop = false;
    m_error = 0;
    m_workPending = false;
    m_roomPending = false;
}

}  // namespace Convexa
