/*
 * Wraps one FFmpeg encoder set up for a constant bit rate. Open must return success before Encode
 * is called; each picture sent is followed by taking out the packets that are ready and passing
 * them to the sink. A last Encode with null brings out the delayed packets, which Close alone
 * would discard.
 */
#include "converter/CVideoEncoder.h"

#include "converter/CLog.h"
#include "converter/ResultCodes.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace Convexa {

namespace {

// A name wins over the id, since the id alone gives FFmpeg's default encoder for that codec.
const AVCodec* FindEncoder(const CodecChoice& choice) {
    return choice.encoder != nullptr ? avcodec_find_encoder_by_name(choice.encoder) : avcodec_find_encoder(choice.id);
}

}  // namespace

CVideoEncoder::~CVideoEncoder() { Close(); }

int32_t CVideoEncoder::Open(const CodecChoice& choice, const VideoEncoderSettings& s) {
    // Frees an earlier encoder, also one left by a failed Open.
    Close();
    const AVCodec* codec = FindEncoder(choice);
    if (codec == nullptr) {
        CLog::Error("avcodec_find_encoder(%s): none", choice.encoder ? choice.encoder : avcodec_get_name(choice.id));
        return kNoEncoder;
    }
    ctx_ = avcodec_alloc_context3(codec);
    packet_ = av_packet_alloc();
    if (ctx_ == nullptr || packet_ == nullptr) return kMuxerNoMemory;
    ctx_->codec_type = AVMEDIA_TYPE_VIDEO;
    ctx_->bit_rate = s.bitRate;
    ctx_->bit_rate_tolerance = s.bitRate;
    ctx_->rc_min_rate = s.bitRate;
    ctx_->rc_max_rate = s.bitRate;
    ctx_->rc_buffer_size = s.bitRate;
    // The buffer holds one second of data and starts three quarters full. The product is 64-bit
    // because 1,000,000,000 * 3 does not fit in 32 bits.
    ctx_->rc_initial_buffer_occupancy = static_cast<int>(static_cast<int64_t>(s.bitRate) * 3 / 4);
    ctx_->width = s.width;
    ctx_->height = s.height;
    ctx_->time_base = {1, s.frameRate};
    ctx_->framerate = {s.frameRate, 1};
    ctx_->gop_size = 12;
    ctx_->pix_fmt = AV_PIX_FMT_YUV420P;
    ctx_->thread_count = 0;  // as many threads as the encoder finds useful
    // Puts the codec headers in extradata instead of the stream; it must be set before
    // avcodec_open2.
    if (s.globalHeader) ctx_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Encoders of the MPEG-4 family take these rate-control hints; others ignore them.
    av_opt_set_double(ctx_, "rc_buf_aggressivity", 1.0, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_double(ctx_, "rc_init_cplx", 0.5, AV_OPT_SEARCH_CHILDREN);
    int rc = avcodec_open2(ctx_, codec, nullptr);
    if (rc < 0) {
        CLog::Error("avcodec_open2(%s): %d", codec->name, rc);
        return kVideoEncoderOpen;
    }
    return kOk;
}

int32_t CVideoEncoder::Encode(AVFrame* picture, const PacketSink& sink) {
    int rc = avcodec_send_frame(ctx_, picture);
    // EOF means the encoder was already flushed, so a second flush is no error.
    if (rc < 0 && rc != AVERROR_EOF) {
        CLog::Error("avcodec_send_frame(video): %d", rc);
        return kVideoEncode;
    }
    for (;;) {
        rc = avcodec_receive_packet(ctx_, packet_);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return kOk;
        if (rc < 0) {
            CLog::Error("avcodec_receive_packet(video): %d", rc);
            return kVideoEncode;
        }
        int32_t written = sink(packet_, ctx_);
        // The packet is only lent to the sink, which needs its own reference to keep the data.
        av_packet_unref(packet_);
        if (written != kOk) return written;
    }
}

void CVideoEncoder::Close() {
    avcodec_free_context(&ctx_);
    av_packet_free(&packet_);
}

}  // namespace Convexa
