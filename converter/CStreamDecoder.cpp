/*
 * Turns a byte stream cut at arbitrary points into single pictures and sound blocks. Input
 * collects bytes in pending_ and CutPackets moves complete packets into packets_; GetOneFrame then
 * decodes from that queue until one frame comes out. Call GetOneFrame repeatedly after each Input
 * until it returns false. The returned data points into picture_ or samples_, so it has to be used
 * or copied before the next call.
 */
#include "converter/CStreamDecoder.h"

#include "converter/CLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}

#include <cstring>

namespace Convexa {

namespace {

AVCodecContext* OpenDecoder(AVCodecID id, const MediaHeader& header) {
    const AVCodec* codec = avcodec_find_decoder(id);
    if (codec == nullptr) {
        CLog::Error("avcodec_find_decoder(%s): none", avcodec_get_name(id));
        return nullptr;
    }
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    if (ctx == nullptr) return nullptr;
    if (codec->type == AVMEDIA_TYPE_VIDEO) {
        // One picture out for every picture in: nothing is held back at the end of a recording.
        ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
        // Frame threading would delay the output by some pictures, against the aim above.
        ctx->thread_count = 1;
    } else {
        // Raw G.711 carries no description of itself, so rate and channels must be set before the
        // decoder is opened.
        ctx->sample_rate = static_cast<int>(header.sampleRate);
        av_channel_layout_default(&ctx->ch_layout, header.channels);
    }
    int rc = avcodec_open2(ctx, codec, nullptr);
    if (rc < 0) {
        CLog::Error("avcodec_open2(%s): %d", codec->name, rc);
        avcodec_free_context(&ctx);
    }
    return ctx;
}

}  // namespace

// The FFmpeg free functions accept null pointers, so this also cleans up after an Open that failed
// halfway.
CStreamDecoder::~CStreamDecoder() {
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

bool CStreamDecoder::Open(const MediaHeader& header, size_t bufferSize) {
    header_ = header;
    bufferSize_ = bufferSize;
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (frame_ == nullptr || packet_ == nullptr) return false;
    if (header.streams & kHasVideo) {
        video_ = OpenDecoder(AV_CODEC_ID_H264, header);
        if (video_ == nullptr) return false;
    }
    // For 16-bit PCM audio_ stays null, which DecodeAudio takes as the sign to pass samples
    // through undecoded.
    if ((header.streams & kHasAudio) && header.audioCodec != kAudioPcm16) {
        audio_ = OpenDecoder(header.audioCodec == kAudioMulaw ? AV_CODEC_ID_PCM_MULAW : AV_CODEC_ID_PCM_ALAW, header);
        if (audio_ == nullptr) return false;
    }
    return true;
}

// Bytes already cut are erased here in one go, not after each packet, which would move the
// remainder every time. False means a damaged header or an unfinished packet larger than
// bufferSize_.
bool CStreamDecoder::Input(const uint8_t* data, size_t length) {
    if (pendingStart_ > 0) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(pendingStart_));
        pendingStart_ = 0;
    }
    pending_.insert(pending_.end(), data, data + length);
    if (!CutPackets()) return false;
    // What stays pending is one unfinished packet; it must fit the working buffer.
    return pending_.size() - pendingStart_ <= bufferSize_;
}

bool CStreamDecoder::CutPackets() {
    // Data read from a recorded file starts with the media header again.
    if (!startChecked_ && pending_.size() - pendingStart_ >= kMediaHeaderSize) {
        // Checked once, when enough bytes have arrived; later data is not tested for a media
        // header, as it could be packet content.
        startChecked_ = true;
        if (ReadMediaHeader(pending_.data() + pendingStart_, kMediaHeaderSize)) pendingStart_ += kMediaHeaderSize;
    }
    if (!startChecked_) return true;
    while (pending_.size() - pendingStart_ >= kPacketHeaderSize) {
        const uint8_t* at = pending_.data() + pendingStart_;
        auto header = ReadPacketHeader(at);
        // pendingStart_ stays at the damaged header, so a further Input fails at the same place.
        if (!header) {
            CLog::Error("stream decoder: damaged packet header");
            return false;
        }
        if (pending_.size() - pendingStart_ < kPacketHeaderSize + header->length) break;
        const uint8_t* payload = at + kPacketHeaderSize;
        bool wanted =
            header->kind == kPacketVideo ? (header_.streams & kHasVideo) != 0 : (header_.streams & kHasAudio) != 0;
        if (wanted) packets_.push_back({header->kind, std::vector<uint8_t>(payload, payload + header->length)});
        // Packets of a stream the header does not name are stepped over too, or cutting would
        // stall on them.
        pendingStart_ += kPacketHeaderSize + header->length;
    }
    return true;
}

bool CStreamDecoder::GetOneFrame(DecodedFrameInfo& frame) {
    frame = DecodedFrameInfo{};
    // An earlier packet may have left a picture in the decoder; it is fetched before more data is
    // sent.
    if (video_ != nullptr && ReceivePicture(frame)) return true;
    while (!packets_.empty()) {
        Packet packet = std::move(packets_.front());
        packets_.pop_front();
        if (packet.kind == kPacketAudio) {
            if (DecodeAudio(packet, frame)) return true;
            continue;
        }
        // packet_ merely borrows the payload: it has no buffer reference of its own, so the unref
        // below resets its fields and frees nothing. Video packets are queued only when the header
        // names video, so video_ exists here after a successful Open.
        packet_->data = packet.payload.data();
        packet_->size = static_cast<int>(packet.payload.size());
        int rc = avcodec_send_packet(video_, packet_);
        av_packet_unref(packet_);
        if (rc < 0 && rc != AVERROR(EAGAIN))
            continue;  // a damaged picture is skipped; the next key picture resumes the video
        if (ReceivePicture(frame)) return true;
    }
    return false;
}

bool CStreamDecoder::ReceivePicture(DecodedFrameInfo& frame) {
    if (avcodec_receive_frame(video_, frame_) < 0) return false;
    FillPicture(frame);
    av_frame_unref(frame_);
    return true;
}

// Packs the planes without row padding in the order Y, V, U that the muxer expects, hence data[2]
// before data[1]. At 352x288, Y takes 101376 bytes, V starts there, U starts at 126720 and the
// total is 152064. Odd sizes round down for the colour planes.
void CStreamDecoder::FillPicture(DecodedFrameInfo& frame) {
    const int w = frame_->width;
    const int h = frame_->height;
    const int cw = w / 2;
    const int ch = h / 2;
    picture_.resize(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch);
    uint8_t* y = picture_.data();
    uint8_t* v = y + static_cast<size_t>(w) * h;
    uint8_t* u = v + static_cast<size_t>(cw) * ch;
    av_image_copy_plane(y, w, frame_->data[0], frame_->linesize[0], w, h);
    av_image_copy_plane(v, cw, frame_->data[2], frame_->linesize[2], cw, ch);
    av_image_copy_plane(u, cw, frame_->data[1], frame_->linesize[1], cw, ch);
    frame.type = kFrameVideo;
    frame.data = picture_.data();
    frame.width = w;
    frame.height = h;
    frame.rate = static_cast<int32_t>(header_.frameRate);
    frame.length = static_cast<int32_t>(picture_.size());
}

// False means that the packet gave no sound, and GetOneFrame goes on with the next one. In PCM, an
// odd last byte is cut off: 321 bytes become 320.
bool CStreamDecoder::DecodeAudio(const Packet& packet, DecodedFrameInfo& frame) {
    if (audio_ == nullptr) {
        // PCM: the payload already is 16-bit samples.
        samples_.assign(packet.payload.begin(), packet.payload.end() - (packet.payload.size() % 2));
    } else {
        packet_->data = const_cast<uint8_t*>(packet.payload.data());
        packet_->size = static_cast<int>(packet.payload.size());
        int rc = avcodec_send_packet(audio_, packet_);
        av_packet_unref(packet_);
        if (rc < 0 || avcodec_receive_frame(audio_, frame_) < 0) return false;
        size_t bytes = static_cast<size_t>(frame_->nb_samples) * 2;
        samples_.assign(frame_->data[0], frame_->data[0] + bytes);
        av_frame_unref(frame_);
    }
    if (samples_.empty()) return false;
    frame.type = kFrameAudio;
    frame.data = samples_.data();
    // Sound has no picture height, so the field carries the channel count, which the output stage
    // reads from there.
    frame.height = header_.channels;
    frame.rate = static_cast<int32_t>(header_.sampleRate);
    frame.length = static_cast<int32_t>(samples_.size());
    return true;
}

}  // namespace Convexa
