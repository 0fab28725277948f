#include "CAudioEncoder.h"

#include "CLog.h"
#include "ResultCodes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace Convexa {

namespace {

AVSampleFormat ChooseFormat(const AVCodec* codec) {
    if (codec->sample_fmts == nullptr) return AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == AV_SAMPLE_FMT_S16) return *f;
    return codec->sample_fmts[0];
}

// The source's rate when the encoder takes it, else the nearest rate above it
// (MP2 takes no 8 kHz), else the highest it has.
int ChooseRate(const AVCodec* codec, int sourceRate) {
    if (codec->supported_samplerates == nullptr) return sourceRate;
    int above = 0;
    int highest = 0;
    for (const int* r = codec->supported_samplerates; *r != 0; ++r) {
        if (*r == sourceRate) return sourceRate;
        if (*r > sourceRate && (above == 0 || *r < above)) above = *r;
        highest = std::max(highest, *r);
    }
    return above != 0 ? above : highest;
}

}  // namespace

CAudioEncoder::~CAudioEncoder() { Close(); }

int32_t CAudioEncoder::Open(const CodecChoice& choice, const AudioEncoderSettings& settings) {
    Close();
    if (settings.sourceRate <= 0 || settings.inputLength < 2) return kMuxerSettingMissing;
    const AVCodec* codec =
        choice.encoder != nullptr ? avcodec_find_encoder_by_name(choice.encoder) : avcodec_find_encoder(choice.id);
    if (codec == nullptr) {
        CLog::Error("avcodec_find_encoder(%s): none", avcodec_get_name(choice.id));
        return kNoEncoder;
    }
    m_ctx = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_ctx == nullptr || m_frame == nullptr || m_packet == nullptr) return kMuxerNoMemory;
    return Configure(codec, settings);
}

int32_t CAudioEncoder::Configure(const AVCodec* codec, const AudioEncoderSettings& settings) {
    m_sourceRate = settings.sourceRate;
    m_ctx->codec_type = AVMEDIA_TYPE_AUDIO;
    m_ctx->bit_rate = settings.bitRate;
    m_ctx->sample_fmt = ChooseFormat(codec);
    m_ctx->sample_rate = ChooseRate(codec, settings.sourceRate);
    m_ctx->time_base = {1, m_ctx->sample_rate};
    av_channel_layout_default(&m_ctx->ch_layout, 1);
    if (settings.globalHeader) m_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(m_ctx, codec, nullptr);
    if (rc < 0) {
        CLog::Error("avcodec_open2(%s, %d Hz, %d bit/s): %d", codec->name, m_ctx->sample_rate, settings.bitRate, rc);
        return kAudioEncoderOpen;
    }
    bool anySize = m_ctx->frame_size <= 0 || (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    // Raw samples go out in packets of one incoming block.
    m_frameSize = anySize ? settings.inputLength / 2 : m_ctx->frame_size;
    int64_t sourceSamples = av_rescale_rnd(m_frameSize, settings.sourceRate, m_ctx->sample_rate, AV_ROUND_UP);
    m_chunkBytes = static_cast<size_t>(sourceSamples) * 2;
    if (m_ctx->sample_fmt != AV_SAMPLE_FMT_S16 || m_ctx->sample_rate != settings.sourceRate) {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if (swr_alloc_set_opts2(&m_swr, &mono, m_ctx->sample_fmt, m_ctx->sample_rate, &mono, AV_SAMPLE_FMT_S16,
                                settings.sourceRate, 0, nullptr) < 0 ||
            swr_init(m_swr) < 0)
            return kMuxerNoMemory;
    }
    m_fifo = av_audio_fifo_alloc(m_ctx->sample_fmt, 1, m_frameSize * 2);
    return m_fifo != nullptr ? kOk : kMuxerNoMemory;
}

int32_t CAudioEncoder::Convert(const uint8_t* const* input, int count) {
    if (m_swr == nullptr)
        return av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(const_cast<uint8_t**>(input)), count) < count
                   ? kMuxerNoMemory
                   : kOk;
    int room = swr_get_out_samples(m_swr, count);
    if (room <= 0) return kOk;
    if (room > m_convertedCapacity) {
        if (m_converted != nullptr) av_freep(&m_converted[0]);
        av_freep(&m_converted);
        if (av_samples_alloc_array_and_samples(&m_converted, nullptr, 1, room, m_ctx->sample_fmt, 0) < 0)
            return kMuxerNoMemory;
        m_convertedCapacity = room;
    }
    int made = swr_convert(m_swr, m_converted, room, const_cast<const uint8_t**>(input), count);
    if (made < 0) return kAudioEncode;
    if (av_audio_fifo_write(m_fifo, reinterpret_cast<void**>(m_converted), made) < made) return kMuxerNoMemory;
    return kOk;
}

int32_t CAudioEncoder::Encode(const int16_t* samples, int count, const PacketSink& sink) {
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(samples)};
    int32_t rc = Convert(planes, count);
    return rc != kOk ? rc : EncodeHeld(m_frameSize, sink);
}

int32_t CAudioEncoder::EncodeHeld(int minimum, const PacketSink& sink) {
    while (av_audio_fifo_size(m_fifo) >= minimum && av_audio_fifo_size(m_fifo) > 0) {
        int32_t rc = SendFrame(std::min(m_frameSize, av_audio_fifo_size(m_fifo)), sink);
        if (rc != kOk) return rc;
    }
    return kOk;
}

int32_t CAudioEncoder::SendFrame(int samples, const PacketSink& sink) {
    const AVCodec* codec = m_ctx->codec;
    bool shortAllowed = codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    int size = shortAllowed ? samples : m_frameSize;
    m_frame->nb_samples = size;
    m_frame->format = m_ctx->sample_fmt;
    m_frame->sample_rate = m_ctx->sample_rate;
    av_channel_layout_copy(&m_frame->ch_layout, &m_ctx->ch_layout);
    if (av_frame_get_buffer(m_frame, 0) < 0) return kMuxerNoMemory;
    if (size > samples)  // the last frame of an encoder that wants whole frames: pad with silence
        av_samples_set_silence(m_frame->data, samples, size - samples, 1, m_ctx->sample_fmt);
    av_audio_fifo_read(m_fifo, reinterpret_cast<void**>(m_frame->data), samples);
    m_frame->pts = m_nextPts;
    m_nextPts += size;
    int rc = avcodec_send_frame(m_ctx, m_frame);
    av_frame_unref(m_frame);
    if (rc < 0) {
        CLog::Error("avcodec_send_frame(audio): %d", rc);
        return kAudioEncode;
    }
    return Drain(sink);
}

int32_t CAudioEncoder::Drain(const PacketSink& sink) {
    for (;;) {
        int rc = avcodec_receive_packet(m_ctx, m_packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return kOk;
        if (rc < 0) {
            CLog::Error("avcodec_receive_packet(audio): %d", rc);
            return kAudioEncode;
        }
        int32_t written = sink(m_packet, m_ctx);
        av_packet_unref(m_packet);
        if (written != kOk) return written;
    }
}

int32_t CAudioEncoder::Flush(const PacketSink& sink) {
    if (m_ctx == nullptr) return kOk;
    if (m_swr != nullptr) {
        int32_t rc = Convert(nullptr, 0);
        if (rc != kOk) return rc;
    }
    int32_t rc = EncodeHeld(1, sink);
    if (rc != kOk) return rc;
    if (avcodec_send_frame(m_ctx, nullptr) < 0) return kAudioEncode;
    return Drain(sink);
}

void CAudioEncoder::Close() {
    avcodec_free_context(&m_ctx);
    swr_free(&m_swr);
    if (m_fifo != nullptr) av_audio_fifo_free(m_fifo);
    m_fifo = nullptr;
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    if (m_converted != nullptr) av_freep(&m_converted[0]);
    av_freep(&m_converted);
    m_convertedCapacity = 0;
    m_frameSize = 0;
    m_nextPts = 0;
    m_chunkBytes = 0;
}

}  // namespace Convexa
