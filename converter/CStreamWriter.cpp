/*
 * Encodes drawn pictures and tone samples and writes the packets, each behind its own header, to a
 * file that begins with a media header. Open must succeed before WriteUntil, which may be called
 * again with later times, and Close ends the file. Both encoders share one frame and one packet,
 * so a picture or block is filled, sent and drained before the next one starts.
 */
#include "converter/CStreamWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <cerrno>
#include <cstring>
#include <vector>

namespace Convexa {

CStreamWriter::CStreamWriter(const StreamGenSettings& settings)
    : settings_(settings), tone_(settings.width, settings.height, settings.sampleRate) {}

// Release runs even without an open file: an Open that failed before fopen leaves encoders behind
// that Close, seeing no file, does not free.
CStreamWriter::~CStreamWriter() {
    if (file_ != nullptr) Close();
    Release();
}

// Always returns false, so a caller can record the error and leave in one statement.
bool CStreamWriter::Fail(const char* call, int rc) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(rc, text, sizeof text);
    error_ = std::string(call) + ": " + text;
    return false;
}

// FFmpeg's free functions accept null and reset the pointer, so this works on a half-built set and
// can run twice.
void CStreamWriter::Release() {
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    av_frame_free(&frame_);
    av_packet_free(&packet_);
}

bool CStreamWriter::OpenEncoders() {
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (frame_ == nullptr || packet_ == nullptr) return Fail("av_frame_alloc", AVERROR(ENOMEM));
    if (settings_.video) {
        const AVCodec* codec = avcodec_find_encoder_by_name("libx264");
        if (codec == nullptr) return Fail("avcodec_find_encoder_by_name(libx264)", AVERROR_ENCODER_NOT_FOUND);
        video_ = avcodec_alloc_context3(codec);
        video_->width = settings_.width;
        video_->height = settings_.height;
        video_->pix_fmt = AV_PIX_FMT_YUV420P;
        // One tick per picture, so the picture number serves directly as pts.
        video_->time_base = {1, settings_.fps};
        video_->framerate = {settings_.fps, 1};
        video_->bit_rate = 600000;
        video_->gop_size = 2 * settings_.fps;
        // Without B pictures the packets leave in picture order, which Drain relies on when it
        // stamps them with the time of the picture just sent.
        video_->max_b_frames = 0;
        // Every picture comes out at once and headers repeat at each key picture, as a device sends them.
        av_opt_set(video_->priv_data, "preset", "veryfast", 0);
        av_opt_set(video_->priv_data, "tune", "zerolatency", 0);
        av_opt_set(video_->priv_data, "profile", "baseline", 0);
        int rc = avcodec_open2(video_, codec, nullptr);
        if (rc < 0) return Fail("avcodec_open2(libx264)", rc);
    }
    if (settings_.audio) {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_MULAW);
        if (codec == nullptr) return Fail("avcodec_find_encoder(pcm_mulaw)", AVERROR_ENCODER_NOT_FOUND);
        audio_ = avcodec_alloc_context3(codec);
        audio_->sample_fmt = AV_SAMPLE_FMT_S16;
        audio_->sample_rate = settings_.sampleRate;
        av_channel_layout_default(&audio_->ch_layout, 1);
        audio_->time_base = {1, settings_.sampleRate};
        int rc = avcodec_open2(audio_, codec, nullptr);
        if (rc < 0) return Fail("avcodec_open2(pcm_mulaw)", rc);
    }
    return true;
}

bool CStreamWriter::Open(const std::string& fileName) {
    if (file_ != nullptr) return Fail("CStreamWriter::Open", AVERROR(EBUSY));
    Release();
    picture_ = 0;
    block_ = 0;
    // The encoders come first because "wb" empties an existing file; a missing encoder must not
    // cost the old recording.
    if (!OpenEncoders()) return false;
    file_ = std::fopen(fileName.c_str(), "wb");
    if (file_ == nullptr) {
        error_ = "fopen(" + fileName + "): " + std::strerror(errno);
        return false;
    }
    MediaHeader header;
    header.streams = static_cast<uint8_t>((settings_.video ? kHasVideo : 0) | (settings_.audio ? kHasAudio : 0));
    header.width = static_cast<uint16_t>(settings_.width);
    header.height = static_cast<uint16_t>(settings_.height);
    header.frameRate = static_cast<uint32_t>(settings_.fps);
    header.sampleRate = static_cast<uint32_t>(settings_.sampleRate);
    uint8_t bytes[kMediaHeaderSize];
    WriteMediaHeader(header, bytes);
    if (std::fwrite(bytes, 1, sizeof bytes, file_) != sizeof bytes) return Fail("fwrite", AVERROR(EIO));
    return true;
}

// picture_ and block_ carry over between calls, so WriteUntil(2000) after WriteUntil(1000) adds
// only the second second, and a time already passed writes nothing.
bool CStreamWriter::WriteUntil(int64_t untilMs, const DrawPicture& draw) {
    if (file_ == nullptr) return Fail("CStreamWriter::WriteUntil", AVERROR(EBADF));
    if (untilMs < 0) untilMs = 0;
    // Rounded up, so a picture that starts before the limit counts: at 25 fps, 1010 ms gives 26249
    // / 1000 = 26, as picture 25 starts at 1000 ms.
    const int64_t pictures = settings_.video ? (untilMs * settings_.fps + 999) / 1000 : 0;
    // Rounded down, so only blocks that fit whole count: 1000 ms at 8000 Hz gives 12 blocks of 80
    // ms, ending at 960 ms.
    const int64_t blocks = settings_.audio ? untilMs * settings_.sampleRate / (int64_t{kSamplesPerBlock} * 1000) : 0;
    while (picture_ < pictures || block_ < blocks) {
        // Time order: the earlier of the next picture and the next audio block goes first.
        int64_t pictureMs = picture_ < pictures ? picture_ * 1000 / settings_.fps : INT64_MAX;
        int64_t blockMs = block_ < blocks ? block_ * kSamplesPerBlock * 1000 / settings_.sampleRate : INT64_MAX;
        // On a tie the audio goes first, as at time 0. The counter moves on before the result is
        // known, so a failed item is not tried again.
        bool ok = blockMs <= pictureMs ? WriteAudio(block_++) : WriteVideo(picture_++, draw);
        if (!ok) return false;
    }
    return true;
}

bool CStreamWriter::Close() {
    if (file_ == nullptr) return true;
    bool ok = true;
    if (video_ != nullptr) {
        // A null frame tells the encoder to give up what it still holds; this has to happen while
        // the file is open.
        avcodec_send_frame(video_, nullptr);
        ok = Drain(video_, kPacketVideo, static_cast<uint32_t>(picture_ * 1000 / settings_.fps));
    }
    // An earlier drain error is kept rather than replaced by the one from fclose.
    if (std::fclose(file_) != 0 && ok) ok = Fail("fclose", AVERROR(errno));
    file_ = nullptr;
    Release();
    return ok;
}

bool CStreamWriter::WriteVideo(int64_t index, const DrawPicture& draw) {
    frame_->format = AV_PIX_FMT_YUV420P;
    frame_->width = settings_.width;
    frame_->height = settings_.height;
    int rc = av_frame_get_buffer(frame_, 0);
    if (rc < 0) return Fail("av_frame_get_buffer", rc);
    // Tightly packed 4:2:0 planes for the caller to draw in: 352 x 288 takes 152064 bytes, with u
    // at 101376 and v at 126720.
    std::vector<uint8_t> planes(static_cast<size_t>(settings_.width) * settings_.height * 3 / 2);
    uint8_t* y = planes.data();
    uint8_t* u = y + settings_.width * settings_.height;
    uint8_t* v = u + settings_.width * settings_.height / 4;
    draw(index, y, u, v);
    const int cw = settings_.width / 2;
    // Copied row by row because FFmpeg may pad its rows, making linesize larger than the width.
    for (int row = 0; row < settings_.height; ++row)
        std::memcpy(frame_->data[0] + row * frame_->linesize[0], y + row * settings_.width, settings_.width);
    for (int row = 0; row < settings_.height / 2; ++row) {
        std::memcpy(frame_->data[1] + row * frame_->linesize[1], u + row * cw, cw);
        std::memcpy(frame_->data[2] + row * frame_->linesize[2], v + row * cw, cw);
    }
    frame_->pts = index;
    rc = avcodec_send_frame(video_, frame_);
    // The encoder keeps its own reference to the data; the unref empties the shared frame for the
    // next picture or audio block.
    av_frame_unref(frame_);
    if (rc < 0) return Fail("avcodec_send_frame(video)", rc);
    return Drain(video_, kPacketVideo, static_cast<uint32_t>(index * 1000 / settings_.fps));
}

bool CStreamWriter::WriteAudio(int64_t block) {
    frame_->format = AV_SAMPLE_FMT_S16;
    frame_->nb_samples = kSamplesPerBlock;
    frame_->sample_rate = settings_.sampleRate;
    av_channel_layout_default(&frame_->ch_layout, 1);
    int rc = av_frame_get_buffer(frame_, 0);
    if (rc < 0) return Fail("av_frame_get_buffer", rc);
    tone_.FillTone(block * kSamplesPerBlock, kSamplesPerBlock, reinterpret_cast<int16_t*>(frame_->data[0]));
    frame_->pts = block * kSamplesPerBlock;
    rc = avcodec_send_frame(audio_, frame_);
    av_frame_unref(frame_);
    if (rc < 0) return Fail("avcodec_send_frame(audio)", rc);
    // Block 3 at 8000 Hz starts at sample 1920, which is 240 ms.
    return Drain(audio_, kPacketAudio, static_cast<uint32_t>(block * kSamplesPerBlock * 1000 / settings_.sampleRate));
}

// Takes packets until the encoder wants more input (EAGAIN) or has been flushed (EOF); both count
// as success. Packets taken in one call share timeMs.
bool CStreamWriter::Drain(AVCodecContext* ctx, uint8_t kind, uint32_t timeMs) {
    for (;;) {
        int rc = avcodec_receive_packet(ctx, packet_);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
        if (rc < 0) return Fail("avcodec_receive_packet", rc);
        uint8_t flags = (packet_->flags & AV_PKT_FLAG_KEY) ? 1 : 0;
        bool ok = WritePacket(kind, flags, timeMs, packet_->data, static_cast<size_t>(packet_->size));
        // Released before the write result is tested, so a failed write leaks nothing.
        av_packet_unref(packet_);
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
    if (std::fwrite(bytes, 1, sizeof bytes, file_) != sizeof bytes || std::fwrite(data, 1, length, file_) != length)
        return Fail("fwrite", AVERROR(EIO));
    return true;
}

}  // namespace Convexa
