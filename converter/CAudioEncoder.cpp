/*
 * Turns 16-bit mono samples into encoded packets with libavcodec and hands each packet to a
 * caller's sink. Samples pass through an optional resampler into a FIFO, which cuts blocks of any
 * length into the frame size the encoder wants. The order is Open, any number of Encode calls,
 * then Flush for what is still held, and Close. What a failed Open has allocated stays until
 * Close, which the destructor and the next Open both call.
 */
#include "converter/CAudioEncoder.h"

#include "converter/CLog.h"
#include "converter/ResultCodes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace Convexa {

namespace {

// S16 is preferred because it matches the input and, at an equal rate, needs no resampler.
// Otherwise the codec's first listed format is used.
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
    // inputLength is in bytes; fewer than 2 do not hold one sample.
    if (settings.sourceRate <= 0 || settings.inputLength < 2) return kMuxerSettingMissing;
    const AVCodec* codec =
        choice.encoder != nullptr ? avcodec_find_encoder_by_name(choice.encoder) : avcodec_find_encoder(choice.id);
    if (codec == nullptr) {
        CLog::Error("avcodec_find_encoder(%s): none", avcodec_get_name(choice.id));
        return kNoEncoder;
    }
    ctx_ = avcodec_alloc_context3(codec);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (ctx_ == nullptr || frame_ == nullptr || packet_ == nullptr) return kMuxerNoMemory;
    return Configure(codec, settings);
}

int32_t CAudioEncoder::Configure(const AVCodec* codec, const AudioEncoderSettings& settings) {
    sourceRate_ = settings.sourceRate;
    ctx_->codec_type = AVMEDIA_TYPE_AUDIO;
    ctx_->bit_rate = settings.bitRate;
    ctx_->sample_fmt = ChooseFormat(codec);
    ctx_->sample_rate = ChooseRate(codec, settings.sourceRate);
    // One tick is one sample, so timestamps are plain sample counts.
    ctx_->time_base = {1, ctx_->sample_rate};
    av_channel_layout_default(&ctx_->ch_layout, 1);
    // Has to be set before avcodec_open2, which prepares the header data.
    if (settings.globalHeader) ctx_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(ctx_, codec, nullptr);
    if (rc < 0) {
        CLog::Error("avcodec_open2(%s, %d Hz, %d bit/s): %d", codec->name, ctx_->sample_rate, settings.bitRate, rc);
        return kAudioEncoderOpen;
    }
    // Encoders for raw samples report no frame size; the size can then be chosen freely.
    bool anySize = ctx_->frame_size <= 0 || (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    // Raw samples go out in packets of one incoming block.
    frameSize_ = anySize ? settings.inputLength / 2 : ctx_->frame_size;
    // Source samples that make up one encoder frame, rounded up: 1152 at 44100 Hz from 8000 Hz is
    // 208.98, so 209 samples or 418 bytes.
    int64_t sourceSamples = av_rescale_rnd(frameSize_, settings.sourceRate, ctx_->sample_rate, AV_ROUND_UP);
    chunkBytes_ = static_cast<size_t>(sourceSamples) * 2;
    // When format and rate already match, swr_ stays null, which Convert takes as the sign to pass
    // samples straight on.
    if (ctx_->sample_fmt != AV_SAMPLE_FMT_S16 || ctx_->sample_rate != settings.sourceRate) {
        AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if (swr_alloc_set_opts2(&swr_, &mono, ctx_->sample_fmt, ctx_->sample_rate, &mono, AV_SAMPLE_FMT_S16,
                                settings.sourceRate, 0, nullptr) < 0 ||
            swr_init(swr_) < 0)
            return kMuxerNoMemory;
    }
    // Room for two frames is only a start; the FIFO grows when more is written.
    fifo_ = av_audio_fifo_alloc(ctx_->sample_fmt, 1, frameSize_ * 2);
    return fifo_ != nullptr ? kOk : kMuxerNoMemory;
}

// Puts samples into the FIFO in the encoder's format and rate. A null input with count 0 draws out
// what the resampler still holds.
int32_t CAudioEncoder::Convert(const uint8_t* const* input, int count) {
    if (swr_ == nullptr)
        return av_audio_fifo_write(fifo_, reinterpret_cast<void**>(const_cast<uint8_t**>(input)), count) < count
                   ? kMuxerNoMemory
                   : kOk;
    // An upper bound that includes samples held back from earlier calls.
    int room = swr_get_out_samples(swr_, count);
    if (room <= 0) return kOk;
    if (room > convertedCapacity_) {
        // The first plane pointer owns the sample memory and has to be freed before the pointer
        // array that holds it.
        if (converted_ != nullptr) av_freep(&converted_[0]);
        av_freep(&converted_);
        if (av_samples_alloc_array_and_samples(&converted_, nullptr, 1, room, ctx_->sample_fmt, 0) < 0)
            return kMuxerNoMemory;
        convertedCapacity_ = room;
    }
    int made = swr_convert(swr_, converted_, room, const_cast<const uint8_t**>(input), count);
    if (made < 0) return kAudioEncode;
    // made can be below room, so only the samples really produced are written.
    if (av_audio_fifo_write(fifo_, reinterpret_cast<void**>(converted_), made) < made) return kMuxerNoMemory;
    return kOk;
}

// count is in samples, not bytes. A remainder shorter than a frame waits in the FIFO for the next
// call or for Flush.
int32_t CAudioEncoder::Encode(const int16_t* samples, int count, const PacketSink& sink) {
    const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(samples)};
    int32_t rc = Convert(planes, count);
    return rc != kOk ? rc : EncodeHeld(frameSize_, sink);
}

// With 2500 samples held and frames of 1152, a minimum of 1152 sends two frames and keeps 196; a
// minimum of 1 sends those as well.
int32_t CAudioEncoder::EncodeHeld(int minimum, const PacketSink& sink) {
    while (av_audio_fifo_size(fifo_) >= minimum && av_audio_fifo_size(fifo_) > 0) {
        int32_t rc = SendFrame(std::min(frameSize_, av_audio_fifo_size(fifo_)), sink);
        if (rc != kOk) return rc;
    }
    return kOk;
}

int32_t CAudioEncoder::SendFrame(int samples, const PacketSink& sink) {
    const AVCodec* codec = ctx_->codec;
    bool shortAllowed = codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    // A short frame goes out as it is where the codec permits it; otherwise it is filled up to
    // frameSize_.
    int size = shortAllowed ? samples : frameSize_;
    frame_->nb_samples = size;
    frame_->format = ctx_->sample_fmt;
    frame_->sample_rate = ctx_->sample_rate;
    av_channel_layout_copy(&frame_->ch_layout, &ctx_->ch_layout);
    // The buffer is sized from the sample count, format and layout, so these must be set first.
    if (av_frame_get_buffer(frame_, 0) < 0) return kMuxerNoMemory;
    if (size > samples)  // the last frame of an encoder that wants whole frames: pad with silence
        av_samples_set_silence(frame_->data, samples, size - samples, 1, ctx_->sample_fmt);
    av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), samples);
    frame_->pts = nextPts_;
    // Padding counts too: frames of 1152 start at 0, 1152, 2304.
    nextPts_ += size;
    int rc = avcodec_send_frame(ctx_, frame_);
    // The encoder keeps its own reference to the data; the frame must be empty again before it
    // gets its next buffer.
    av_frame_unref(frame_);
    if (rc < 0) {
        CLog::Error("avcodec_send_frame(audio): %d", rc);
        return kAudioEncode;
    }
    return Drain(sink);
}

int32_t CAudioEncoder::Drain(const PacketSink& sink) {
    for (;;) {
        int rc = avcodec_receive_packet(ctx_, packet_);
        // EAGAIN means the encoder wants more input and EOF that it is fully drained; both are
        // normal ends. One frame may yield no packet or several.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return kOk;
        if (rc < 0) {
            CLog::Error("avcodec_receive_packet(audio): %d", rc);
            return kAudioEncode;
        }
        int32_t written = sink(packet_, ctx_);
        // Released even when the sink failed. A sink that keeps the packet needs its own reference
        // or copy.
        av_packet_unref(packet_);
        if (written != kOk) return written;
    }
}

int32_t CAudioEncoder::Flush(const PacketSink& sink) {
    if (ctx_ == nullptr) return kOk;
    if (swr_ != nullptr) {
        int32_t rc = Convert(nullptr, 0);
        if (rc != kOk) return rc;
    }
    // The order follows the data: resampler first, then the FIFO down to the last sample, then the
    // encoder itself.
    int32_t rc = EncodeHeld(1, sink);
    if (rc != kOk) return rc;
    // A null frame marks the end of input; the encoder takes no further frames after it, so more
    // audio needs a new Open.
    if (avcodec_send_frame(ctx_, nullptr) < 0) return kAudioEncode;
    return Drain(sink);
}

void CAudioEncoder::Close() {
    avcodec_free_context(&ctx_);
    swr_free(&swr_);
    if (fifo_ != nullptr) av_audio_fifo_free(fifo_);
    // av_audio_fifo_free gets the pointer by value and cannot clear it, unlike the other free
    // calls here; clearing it keeps a second Close harmless.
    fifo_ = nullptr;
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    if (converted_ != nullptr) av_freep(&converted_[0]);
    av_freep(&converted_);
    convertedCapacity_ = 0;
    frameSize_ = 0;
    nextPts_ = 0;
    chunkBytes_ = 0;
}

}  // namespace Convexa
