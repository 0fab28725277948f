#include "CStreamWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <cerrno>
#include <cstring>
#include <vector>

namespace Convexa {

CStreamWriter::CStreamWriter(const StreamGenSettings& settings)
    : m_settings(settings), m_tone(settings.width, settings.height, settings.sampleRate) {}

CStreamWriter::~CStreamWriter() {
    if (m_file != nullptr) Close();
    Release();
}

bool CStreamWriter::Fail(const char* call, int rc) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, text, sizeof text);
    m_error = std::string(call) + ": " + text;
    return false;
}

void CStreamWriter::Release() {
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

bool CStreamWriter::OpenEncoders() {
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_frame == nullptr || m_packet == nullptr) return Fail("av_frame_alloc", AVERROR(ENOMEM));
    if (m_settings.video) {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (codec == nullptr) return Fail("avcodec_find_encoder_by_name(libx264)", AVERROR_ENCODER_NOT_FOUND);
        m_video = avcodec_alloc_context3(codec);
        m_video->width = m_settings.width;
        m_video->height = m_settings.height;
        m_video->pix_fmt = AV_PIX_FMT_YUV420P;
        m_video->time_base = {1, m_settings.fps};
        m_video->framerate = {m_settings.fps, 1};
        m_video->bit_rate = 600000;
        m_video->gop_size = 2 * m_settings.fps;
        m_video->max_b_frames = 0;
        // Every picture comes out at once and headers repeat at each key picture, as a device sends them.
        av_opt_set(m_video->priv_data, "preset", "veryfast", 0);
        av_opt_set(m_video->priv_data, "tune", "zerolatency", 0);
        av_opt_set(m_video->priv_data, "profile", "baseline", 0);
        int rc = avcodec_open2(m_video, codec, nullptr);
        if (rc < 0) return Fail("avcodec_open2(libx264)", rc);
    }
    if (m_settings.audio) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_MULAW);
        if (codec == nullptr) return Fail("avcodec_find_encoder(pcm_mulaw)", AVERROR_ENCODER_NOT_FOUND);
        m_audio = avcodec_alloc_context3(codec);
        m_audio->sample_fmt = AV_SAMPLE_FMT_S16;
        m_audio->sample_rate = m_settings.sampleRate;
        av_channel_layout_default(&m_audio->ch_layout, 1);
        m_audio->time_base = {1, m_settings.sampleRate};
        int rc = avcodec_open2(m_audio, codec, nullptr);
        if (rc < 0) return Fail("avcodec_open2(pcm_mulaw)", rc);
    }
    return true;
}

bool CStreamWriter::Open(const std::string& fileName) {
    if (m_file != nullptr) return Fail("CStreamWriter::Open", AVERROR(EBUSY));
    Release();
    m_picture = 0;
    m_block = 0;
    if (!OpenEncoders()) return false;
    m_file = std::fopen(fileName.c_str(), "wb");
    if (m_file == nullptr) {
        m_error = "fopen(" + fileName + "): " + std::strerror(errno);
        return false;
    }
    MediaHeader header;
    header.streams = static_cast<uint8_t>((m_settings.video ? kHasVideo : 0) | (m_settings.audio ? kHasAudio : 0));
    header.width = static_cast<uint16_t>(m_settings.width);
    header.height = static_cast<uint16_t>(m_settings.height);
    header.frameRate = static_cast<uint32_t>(m_settings.fps);
    header.sampleRate = static_cast<uint32_t>(m_settings.sampleRate);
    uint8_t bytes[kMediaHeaderSize];
    WriteMediaHeader(header, bytes);
    if (std::fwrite(bytes, 1, sizeof bytes, m_file) != sizeof bytes) return Fail("fwrite", AVERROR(EIO));
    return true;
}

bool CStreamWriter::WriteUntil(int64_t untilMs, const DrawPicture& draw) {
    if (m_file == nullptr) return Fail("CStreamWriter::WriteUntil", AVERROR(EBADF));
    if (untilMs < 0) untilMs = 0;
    const int64_t pictures = m_settings.video ? (untilMs * m_settings.fps + 999) / 1000 : 0;
    const int64_t blocks = m_settings.audio ? untilMs * m_settings.sampleRate / (int64_t{kSamplesPerBlock} * 1000) : 0;
    while (m_picture < pictures || m_block < blocks) {
        // Time order: the earlier of the next picture and the next audio block goes first.
        int64_t pictureMs = m_picture < pictures ? m_picture * 1000 / m_settings.fps : INT64_MAX;
        int64_t blockMs = m_block < blocks ? m_block * kSamplesPerBlock * 1000 / m_settings.sampleRate : INT64_MAX;
        bool ok = blockMs <= pictureMs ? WriteAudio(m_block++) : WriteVideo(m_picture++, draw);
        if (!ok) return false;
    }
    return true;
}

bool CStreamWriter::Close() {
    if (m_file == nullptr) return true;
    bool ok = true;
    if (m_video != nullptr) {
        avcodec_send_frame(m_video, nullptr);
        ok = Drain(m_video, kPacketVideo, static_cast<uint32_t>(m_picture * 1000 / m_settings.fps));
    }
    if (std::fclose(m_file) != 0 && ok) ok = Fail("fclose", AVERROR(errno));
    m_file = nullptr;
    Release();
    return ok;
}

bool CStreamWriter::WriteVideo(int64_t index, const DrawPicture& draw) {
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = m_settings.width;
    m_frame->height = m_settings.height;
    int rc = av_frame_get_buffer(m_frame, 0);
    if (rc < 0) return Fail("av_frame_get_buffer", rc);
    std::vector<uint8_t> planes(static_cast<size_t>(m_settings.width) * m_settings.height * 3 / 2);
    uint8_t* y = planes.data();
    uint8_t* u = y + m_settings.width * m_settings.height;
    uint8_t* v = u + m_settings.width * m_settings.height / 4;
    draw(index, y, u, v);
    const int cw = m_settings.width / 2;
    for (int row = 0; row < m_settings.height; ++row)
        std::memcpy(m_frame->data[0] + row * m_frame->linesize[0], y + row * m_settings.width, m_settings.width);
    for (int row = 0; row < m_settings.height / 2; ++row) {
        std::memcpy(m_frame->data[1] + row * m_frame->linesize[1], u + row * cw, cw);
        std::memcpy(m_frame->data[2] + row * m_frame->linesize[2], v + row * cw, cw);
    }
    m_frame->pts = index;
    rc = avcodec_send_frame(m_video, m_frame);
    av_frame_unref(m_frame);
    if (rc < 0) return Fail("avcodec_send_frame(video)", rc);
    return Drain(m_video, kPacketVideo, static_cast<uint32_t>(index * 1000 / m_settings.fps));
}

bool CStreamWriter::WriteAudio(int64_t block) {
    m_frame->format = AV_SAMPLE_FMT_S16;
    m_frame->nb_samples = kSamplesPerBlock;
    m_frame->sample_rate = m_settings.sampleRate;
    av_channel_layout_default(&m_frame->ch_layout, 1);
    int rc = av_frame_get_buffer(m_frame, 0);
    if (rc < 0) return Fail("av_frame_get_buffer", rc);
    m_tone.FillTone(block * kSamplesPerBlock, kSamplesPerBlock, reinterpret_cast<int16_t*>(m_frame->data[0]));
    m_frame->pts = block * kSamplesPerBlock;
    rc = avcodec_send_frame(m_audio, m_frame);
    av_frame_unref(m_frame);
    if (rc < 0) return Fail("avcodec_send_frame(audio)", rc);
    return Drain(m_audio, kPacketAudio, static_cast<uint32_t>(block * kSamplesPerBlock * 1000 / m_settings.sampleRate));
}

bool CStreamWriter::Drain(AVCodecContext* ctx, uint8_t kind, uint32_t timeMs) {
    for (;;) {
        int rc = avcodec_receive_packet(ctx, m_packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) return Fail("avcodec_receive_packet", rc);
        uint8_t flags = (m_packet->flags & AV_PKT_FLAG_KEY) ? 1 : 0;
        bool ok = WritePacket(kind, flags, timeMs, m_packet->data, static_cast<size_t>(m_packet->size));
        av_packet_unref(m_packet);
        if (!ok) return false;
    }
}

bool CStreamWriter::WritePacket(uint8_t kind, uint8_t flags, uint32_t timeMs, const uint8_t* data, size_t length) {
    PacketHeader header;
    header.kind = kind;
    header.flags = flags;
    header.timeMs = timeMs;
    header.length = static_cast<uint32_t>(length);
    uint8_t bytes[kPacketHeaderSize];
    WritePacketHeader(header, bytes);
    if (std::fwrite(bytes, 1, sizeof bytes, m_file) != sizeof bytes || std::fwrite(data, 1, length, m_file) != length)
        return Fail("fwrite", AVERROR(EIO));
    return true;
}

}  // namespace Convexa
