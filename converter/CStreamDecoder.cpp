#include "CStreamDecoder.h"

#include "CLog.h"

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
        ctx->thread_count = 1;
    } else {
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

CStreamDecoder::~CStreamDecoder() {
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

bool CStreamDecoder::Open(const MediaHeader& header, size_t bufferSize) {
    m_header = header;
    m_bufferSize = bufferSize;
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (m_frame == nullptr || m_packet == nullptr) return false;
    if (header.streams & kHasVideo) {
        m_video = OpenDecoder(AV_CODEC_ID_H264, header);
        if (m_video == nullptr) return false;
    }
    if ((header.streams & kHasAudio) && header.audioCodec != kAudioPcm16) {
        m_audio = OpenDecoder(header.audioCodec == kAudioMulaw ? AV_CODEC_ID_PCM_MULAW : AV_CODEC_ID_PCM_ALAW, header);
        if (m_audio == nullptr) return false;
    }
    return true;
}

bool CStreamDecoder::Input(const uint8_t* data, size_t length) {
    if (m_pendingStart > 0) {
        m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<ptrdiff_t>(m_pendingStart));
        m_pendingStart = 0;
    }
    m_pending.insert(m_pending.end(), data, data + length);
    if (!CutPackets()) return false;
    // What stays pending is one unfinished packet; it must fit the working buffer.
    return m_pending.size() - m_pendingStart <= m_bufferSize;
}

bool CStreamDecoder::CutPackets() {
    // Data read from a recorded file starts with the media header again.
    if (!m_startChecked && m_pending.size() - m_pendingStart >= kMediaHeaderSize) {
        m_startChecked = true;
        if (ReadMediaHeader(m_pending.data() + m_pendingStart, kMediaHeaderSize)) m_pendingStart += kMediaHeaderSize;
    }
    if (!m_startChecked) return true;
    while (m_pending.size() - m_pendingStart >= kPacketHeaderSize) {
        const uint8_t* at = m_pending.data() + m_pendingStart;
        auto header = ReadPacketHeader(at);
        if (!header) {
            CLog::Error("stream decoder: damaged packet header");
            return false;
        }
        if (m_pending.size() - m_pendingStart < kPacketHeaderSize + header->length) break;
        const uint8_t* payload = at + kPacketHeaderSize;
        bool wanted =
            header->kind == kPacketVideo ? (m_header.streams & kHasVideo) != 0 : (m_header.streams & kHasAudio) != 0;
        if (wanted) m_packets.push_back({header->kind, std::vector<uint8_t>(payload, payload + header->length)});
        m_pendingStart += kPacketHeaderSize + header->length;
    }
    return true;
}

bool CStreamDecoder::GetOneFrame(DecodedFrameInfo& frame) {
    frame = DecodedFrameInfo{};
    if (m_video != nullptr && ReceivePicture(frame)) return true;
    while (!m_packets.empty()) {
        Packet packet = std::move(m_packets.front());
        m_packets.pop_front();
        if (packet.kind == kPacketAudio) {
            if (DecodeAudio(packet, frame)) return true;
            continue;
        }
        m_packet->data = packet.payload.data();
        m_packet->size = static_cast<int>(packet.payload.size());
        int rc = avcodec_send_packet(m_video, m_packet);
        av_packet_unref(m_packet);
        if (rc < 0 && rc != AVERROR(EAGAIN))
            continue;  // a damaged picture is skipped; the next key picture resumes the video
        if (ReceivePicture(frame)) return true;
    }
    return false;
}

bool CStreamDecoder::ReceivePicture(DecodedFrameInfo& frame) {
    if (avcodec_receive_frame(m_video, m_frame) < 0) return false;
    FillPicture(frame);
    av_frame_unref(m_frame);
    return true;
}

void CStreamDecoder::FillPicture(DecodedFrameInfo& frame) {
    const int w = m_frame->width;
    const int h = m_frame->height;
    const int cw = w / 2;
    const int ch = h / 2;
    m_picture.resize(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(cw) * ch);
    uint8_t* y = m_picture.data();
    uint8_t* v = y + static_cast<size_t>(w) * h;
    uint8_t* u = v + static_cast<size_t>(cw) * ch;
    av_image_copy_plane(y, w, m_frame->data[0], m_frame->linesize[0], w, h);
    av_image_copy_plane(v, cw, m_frame->data[2], m_frame->linesize[2], cw, ch);
    av_image_copy_plane(u, cw, m_frame->data[1], m_frame->linesize[1], cw, ch);
    frame.type = kFrameVideo;
    frame.data = m_picture.data();
    frame.width = w;
    frame.height = h;
    frame.rate = static_cast<int32_t>(m_header.frameRate);
    frame.length = static_cast<int32_t>(m_picture.size());
}

bool CStreamDecoder::DecodeAudio(const Packet& packet, DecodedFrameInfo& frame) {
    if (m_audio == nullptr) {
        // PCM: the payload already is 16-bit samples.
        m_samples.assign(packet.payload.begin(), packet.payload.end() - (packet.payload.size() % 2));
    } else {
        m_packet->data = const_cast<uint8_t*>(packet.payload.data());
        m_packet->size = static_cast<int>(packet.payload.size());
        int rc = avcodec_send_packet(m_audio, m_packet);
        av_packet_unref(m_packet);
        if (rc < 0 || avcodec_receive_frame(m_audio, m_frame) < 0) return false;
        size_t bytes = static_cast<size_t>(m_frame->nb_samples) * 2;
        m_samples.assign(m_frame->data[0], m_frame->data[0] + bytes);
        av_frame_unref(m_frame);
    }
    if (m_samples.empty()) return false;
    frame.type = kFrameAudio;
    frame.data = m_samples.data();
    frame.height = m_header.channels;
    frame.rate = static_cast<int32_t>(m_header.sampleRate);
    frame.length = static_cast<int32_t>(m_samples.size());
    return true;
}

}  // namespace Convexa
