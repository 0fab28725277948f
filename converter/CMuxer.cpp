/*
 * Encodes pictures and 16-bit sound on one muxing thread and writes them interleaved into a
 * container chosen by the output file's name. The decoding side copies input into a picture pool
 * and an audio ring; the thread, started by the first input, takes from whichever stream is behind
 * in time. Two flagged condition variables link the sides: one announces work, the other room
 * after a busy result. Open must precede input. Close lets the queues and encoders drain, writes
 * the trailer and resets the object. The first failure is kept and refuses later input.
 */
#include "converter/CMuxer.h"

#include "converter/CErrorLatch.h"
#include "converter/CLog.h"
#include "converter/ResultCodes.h"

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

// Indexed by the choice numbers 0 to 3 of SetCodec. Video entry 2 and audio entry 0 also serve
// preset 2, so reordering the tables changes that preset too.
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

CMuxer::CMuxer(CErrorLatch* latch) : latch_(latch) {}

CMuxer::~CMuxer() { Close(); }

int32_t CMuxer::SetCodec(int videoChoice, int audioChoice) {
    if (videoChoice >= 0 && videoChoice <= 3) videoCodec_ = kVideoChoices[videoChoice];
    if (audioChoice >= 0 && audioChoice <= 3) audioCodec_ = kAudioChoices[audioChoice];
    if (videoCodec_.id == AV_CODEC_ID_NONE) return kMuxerSettingMissing;
    if (audioCodec_.id == AV_CODEC_ID_NONE) return kNoAudioStream;
    return kOk;
}

int32_t CMuxer::Open(const std::string& fileName, const SourceFormat& source, const OutputSettings& settings) {
    if (format_ != nullptr) return kOk;
    if (fileName.empty()) return kMuxerSettingMissing;
    source_ = source;
    settings_ = settings;
    // At least 1, because picture times are divided by it.
    sourceRate_ = source.frameRate > 0 ? source.frameRate : 1;
    if (settings.preset == 1) {
        videoCodec_ = kWindowsMediaVideo;
        audioCodec_ = kWindowsMediaAudio;
    } else if (settings.preset == 2) {
        videoCodec_ = kVideoChoices[2];
        audioCodec_ = kAudioChoices[0];
    }
    int32_t rc = CreateContainer(fileName);
    if (rc == kOk && settings.streamKind != kKindAudioOnly) {
        // The pool is created even when the container has no video codec; hasVideo_ then stays
        // false and pictures are accepted and ignored.
        if (!pool_.Create(settings.width, settings.height, kPoolPictures))
            rc = kMuxerNoMemory;
        else if (format_->oformat->video_codec != AV_CODEC_ID_NONE)
            rc = AddVideo();
    }
    if (rc == kOk && settings.streamKind != kKindVideoOnly) {
        if (!ring_.Create(kRingBlocks * audioInputLength_))
            rc = kMuxerNoMemory;
        else if (format_->oformat->audio_codec != AV_CODEC_ID_NONE)
            rc = AddAudio();
    }
    if (rc == kOk) {
        av_dump_format(format_, 0, fileName.c_str(), 1);
        rc = OpenFile(fileName);
    }
    // Partial state is undone here, so a failed Open leaves format_ null and may be tried again.
    if (rc != kOk) FreeAll();
    return rc;
}

int32_t CMuxer::CreateContainer(const std::string& fileName) {
    const AVOutputFormat* container = av_guess_format(nullptr, fileName.c_str(), nullptr);
    if (container == nullptr) {
        CLog::Error("av_guess_format(%s): no container for this name", fileName.c_str());
        return kNoContainer;
    }
    if (avformat_alloc_output_context2(&format_, container, nullptr, fileName.c_str()) < 0 || format_ == nullptr)
        return kNoContainer;
    return kOk;
}

int32_t CMuxer::AddVideo() {
    if (videoCodec_.id == AV_CODEC_ID_NONE || settings_.width <= 0 || settings_.height <= 0 || settings_.frameRate <= 0)
        return kMuxerSettingMissing;
    videoStream_ = avformat_new_stream(format_, nullptr);
    if (videoStream_ == nullptr) return kNoContainer;
    VideoEncoderSettings s;
    s.width = settings_.width;
    s.height = settings_.height;
    s.frameRate = settings_.frameRate;
    s.bitRate = settings_.videoBitRate;
    // Containers with this flag want the codec headers once in the stream's parameters rather than
    // in the packets, so the encoder has to know before it opens.
    s.globalHeader = (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    int32_t rc = videoEncoder_.Open(videoCodec_, s);
    if (rc != kOk) return rc;
    AVCodecContext* ctx = videoEncoder_.Context();
    if (avcodec_parameters_from_context(videoStream_->codecpar, ctx) < 0) return kNoContainer;
    // Only a hint: avformat_write_header may choose another time base, which is why WritePacket
    // rescales.
    videoStream_->time_base = ctx->time_base;
    videoStream_->avg_frame_rate = ctx->framerate;
    // For Xvid in AVI the FourCC is set by hand, in place of the tag the container would pick.
    if (videoCodec_.encoder != nullptr && std::strcmp(videoCodec_.encoder, "libxvid") == 0 &&
        std::strcmp(format_->oformat->name, "avi") == 0)
        videoStream_->codecpar->codec_tag = MKTAG('X', 'V', 'I', 'D');
    hasVideo_ = true;
    return kOk;
}

int32_t CMuxer::AddAudio() {
    if (audioCodec_.id == AV_CODEC_ID_NONE || audioInputLength_ == 0) return kNoAudioStream;
    if (source_.sampleRate <= 0 || static_cast<int64_t>(settings_.audioBitRate) * source_.sampleRate <= 0)
        return kMuxerSettingMissing;
    audioStream_ = avformat_new_stream(format_, nullptr);
    if (audioStream_ == nullptr) return kNoAudioStream;
    AudioEncoderSettings s;
    s.bitRate = settings_.audioBitRate;
    s.sourceRate = source_.sampleRate;
    s.inputLength = static_cast<int>(audioInputLength_);
    s.globalHeader = (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
    int32_t rc = audioEncoder_.Open(audioCodec_, s);
    if (rc != kOk) return rc;
    AVCodecContext* ctx = audioEncoder_.Context();
    if (avcodec_parameters_from_context(audioStream_->codecpar, ctx) < 0) return kNoAudioStream;
    audioStream_->time_base = ctx->time_base;
    // Scratch space for one encoder chunk; WriteAudio never takes more than this from the ring at
    // once.
    audioChunk_.assign(audioEncoder_.ChunkBytes(), 0);
    hasAudio_ = true;
    return kOk;
}

int32_t CMuxer::OpenFile(const std::string& fileName) {
    if (!(format_->oformat->flags & AVFMT_NOFILE)) {
        int rc = avio_open(&format_->pb, fileName.c_str(), AVIO_FLAG_WRITE);
        if (rc < 0) {
            CLog::Error("avio_open(%s): %d", fileName.c_str(), rc);
            return kOutputOpen;
        }
        fileOpen_ = true;
    }
    int rc = avformat_write_header(format_, nullptr);
    if (rc < 0) {
        CLog::Error("avformat_write_header(%s): %d", fileName.c_str(), rc);
        return kHeaderWrite;
    }
    return kOk;
}

int32_t CMuxer::StartThread() {
    stop_ = false;
    try {
        thread_ = std::thread(&CMuxer::Run, this);
    } catch (const std::system_error& e) {
        CLog::Error("std::thread(muxing): %s", e.what());
        return kThreadCreate;
    }
    return kOk;
}

int32_t CMuxer::InputData(const uint8_t* data, size_t length, bool video, const SourceFormat* source) {
    if (data == nullptr || length == 0) return kMuxerSettingMissing;
    // A failure on the muxing thread surfaces here, since that thread has ended and would take
    // nothing more.
    if (int32_t error = error_.load()) return error;
    if (format_ == nullptr) return kMuxerSettingMissing;
    if (!thread_.joinable()) {
        int32_t rc = StartThread();
        if (rc != kOk) return rc;
    }
    if (video && settings_.streamKind != kKindAudioOnly)
        return InputVideo(data, length, source != nullptr ? *source : source_);
    if (settings_.streamKind == kKindVideoOnly) return kOk;
    return InputAudio(data, length);
}

// Returns kVideoBusy without counting the picture, so the same one can be offered again with an
// unchanged time. Skipped and dropped pictures are counted, so that later ones keep their place.
int32_t CMuxer::InputVideo(const uint8_t* data, size_t length, const SourceFormat& source) {
    if (!hasVideo_) return kOk;  // the container keeps no pictures
    const int w = source.width;
    const int h = source.height;
    // A 4:2:0 picture is full luma plus two quarter-size planes: 320 by 240 needs 76800 * 3 / 2 =
    // 115200 bytes.
    if (w <= 0 || h <= 0 || length < static_cast<size_t>(w) * h * 3 / 2) return kMuxerSettingMissing;
    // Stamp by source time: with an output rate below the source's, pictures
    // that fall between two output pictures are left out.
    const int64_t pts = picturesIn_ * settings_.frameRate / sourceRate_;
    // At 25 pictures in and 10 out, pictures 0 to 5 get times 0, 0, 0, 1, 1, 2, so numbers 0, 3
    // and 5 go on and the others stop here.
    if (pts <= lastQueuedPts_) {
        ++picturesIn_;
        return kOk;
    }
    AVFrame* picture = pool_.TakeFree();
    if (picture == nullptr) {
        // With more than one chunk in the ring the thread has sound to work on and will get to the
        // pictures, so waiting for room makes sense. With less it may be waiting for sound that
        // arrives only after this picture, and a caller holding the picture back would block both
        // sides.
        bool audioWaits = ring_.Used() > audioEncoder_.ChunkBytes();
        if (!hasAudio_ || settings_.streamKind == kKindVideoOnly || audioWaits) return kVideoBusy;
        // The muxing thread waits for audio, not for this picture: drop it.
        ++picturesIn_;
        return kOk;
    }
    int32_t rc = CopyPicture(data, w, h, picture);
    if (rc != kOk) {
        pool_.GiveBack(picture);
        return rc;
    }
    // Set before PushReady, after which the muxing thread may take the picture at any moment.
    picture->pts = pts;
    pool_.PushReady(picture);
    lastQueuedPts_ = pts;
    ++picturesIn_;
    Notify(workCv_, workPending_);
    return kOk;
}

int32_t CMuxer::CopyPicture(const uint8_t* data, int w, int h, AVFrame* picture) {
    const size_t lumaSize = static_cast<size_t>(w) * h;
    // The source stores V before U, so the two pointers are swapped to suit YUV420P. For 320 by
    // 240, plane 1 starts at byte 96000 and plane 2 at 76800.
    const uint8_t* planes[4] = {data, data + lumaSize + lumaSize / 4, data + lumaSize, nullptr};
    const int strides[4] = {w, w / 2, w / 2, 0};
    if (w == settings_.width && h == settings_.height) {
        av_image_copy(picture->data, picture->linesize, planes, strides, AV_PIX_FMT_YUV420P, w, h);
        return kOk;
    }
    scaler_ = sws_getCachedContext(scaler_, w, h, AV_PIX_FMT_YUV420P, settings_.width, settings_.height,
                                   AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) {
        CLog::Error("sws_getCachedContext(%dx%d to %dx%d): failed", w, h, settings_.width, settings_.height);
        return kNoContainer;
    }
    sws_scale(scaler_, planes, strides, 0, h, picture->data, picture->linesize);
    return kOk;
}

int32_t CMuxer::InputAudio(const uint8_t* data, size_t length) {
    if (!hasAudio_) return kOk;  // the container keeps no sound
    if (length != audioInputLength_) {
        audioInputLength_ = length;
        if (!ring_.Resize(kRingBlocks * length)) return kMuxerNoMemory;
    }
    if (ring_.Write(data, length)) {
        Notify(workCv_, workPending_);
        return kOk;
    }
    if (settings_.streamKind != kKindAudioOnly && !pool_.HasReady())
        return kOk;  // the muxing thread waits for a picture, not for this block: drop it
    return kAudioBusy;
}

// Also wakes on a stored error, since a failed thread frees no more room. The flag is consumed
// here, so a notice that came before the wait ends it at once.
void CMuxer::WaitForRoom(std::chrono::milliseconds timeout) {
    std::unique_lock lock(wakeMutex_);
    roomCv_.wait_for(lock, timeout, [this] { return roomPending_ || error_.load() != 0; });
    roomPending_ = false;
}

// Setting the flag under the mutex keeps a notice from being lost between a waiter's test and its
// sleep.
void CMuxer::Notify(std::condition_variable& cv, bool& flag) {
    {
        std::lock_guard lock(wakeMutex_);
        flag = true;
    }
    cv.notify_one();
}

void CMuxer::Run() {
    for (;;) {
        // Read before trying, so that nothing queued before the stop is missed.
        const bool stopping = stop_.load();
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
        std::unique_lock lock(wakeMutex_);
        workCv_.wait_for(lock, std::chrono::milliseconds(1), [this] { return workPending_ || stop_.load(); });
        workPending_ = false;
    }
}

int32_t CMuxer::WriteNext(bool draining) {
    bool audio;
    if (!hasAudio_ || settings_.streamKind == kKindVideoOnly)
        audio = false;
    else if (!hasVideo_ || settings_.streamKind == kKindAudioOnly)
        audio = true;
    else
        audio = AudioTime() < videoTime_;
    int32_t rc = audio ? WriteAudio(draining) : WritePicture();
    if (draining && (rc == kNoAudio || rc == kNoPicture)) {
        bool other = audio ? hasVideo_ && settings_.streamKind != kKindAudioOnly
                           : hasAudio_ && settings_.streamKind != kKindVideoOnly;
        if (other) rc = audio ? WritePicture() : WriteAudio(draining);
    }
    return rc;
}

int32_t CMuxer::WriteAudio(bool draining) {
    const size_t chunk = audioEncoder_.ChunkBytes();
    const size_t used = ring_.Used();
    // Short of a full chunk, nothing is taken until draining, which takes the rest rounded down to
    // whole 16-bit samples: 701 bytes left give 700.
    const size_t take = used >= chunk ? chunk : (draining ? used & ~size_t{1} : 0);
    if (take == 0) return kNoAudio;
    if (!ring_.Read(audioChunk_.data(), take)) return kBadHandle;
    Notify(roomCv_, roomPending_);
    audioSamplesOut_ += static_cast<int64_t>(take / 2);
    return audioEncoder_.Encode(reinterpret_cast<const int16_t*>(audioChunk_.data()), static_cast<int>(take / 2),
                                [this](AVPacket* p, AVCodecContext* c) { return WritePacket(p, c, audioStream_); });
}

int32_t CMuxer::WritePicture() {
    AVFrame* picture = pool_.TakeReady();
    if (picture == nullptr) return kNoPicture;
    int32_t rc = videoEncoder_.Encode(
        picture, [this](AVPacket* p, AVCodecContext* c) { return WritePacket(p, c, videoStream_); });
    // The end of this picture, not its start: at 25 per second, pts 24 gives 1.0, so sound is
    // written up to that second before the next picture.
    videoTime_ = static_cast<double>(picture->pts + 1) / settings_.frameRate;
    // Given back even when encoding failed. Its pts is read above, because the decoding thread may
    // refill the picture from here on.
    pool_.GiveBack(picture);
    Notify(roomCv_, roomPending_);
    return rc;
}

// The queues go first, then the encoders are told that input has ended, so that the frames they
// hold back reach the file before the trailer.
int32_t CMuxer::Drain() {
    int32_t rc;
    while ((rc = WriteNext(true)) == kOk) {
    }
    if (rc != kNoAudio && rc != kNoPicture) return rc;
    if (hasVideo_) {
        rc = videoEncoder_.Encode(nullptr,
                                  [this](AVPacket* p, AVCodecContext* c) { return WritePacket(p, c, videoStream_); });
        if (rc != kOk) return rc;
    }
    if (hasAudio_)
        return audioEncoder_.Flush([this](AVPacket* p, AVCodecContext* c) { return WritePacket(p, c, audioStream_); });
    return kOk;
}

int32_t CMuxer::WritePacket(AVPacket* packet, AVCodecContext* encoder, AVStream* stream) {
    // Turns the encoder's time units into the stream's: with bases of 1/25 and 1/1000, pts 3
    // becomes 120.
    av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
    packet->stream_index = stream->index;
    int rc = av_interleaved_write_frame(format_, packet);
    if (rc < 0) {
        CLog::Error("av_interleaved_write_frame(stream %d): %d", stream->index, rc);
        return kPacketWrite;
    }
    return kOk;
}

// Counts samples as taken from the ring, before any rate conversion, so the source's rate applies:
// 8000 samples at 16000 per second give 0.5.
double CMuxer::AudioTime() const {
    return source_.sampleRate > 0 ? static_cast<double>(audioSamplesOut_) / source_.sampleRate : 0.0;
}

// The code is kept twice: error_ refuses further input and is cleared by FreeAll, while the latch
// still holds it for the host. The notice wakes a producer waiting for room that will not come.
void CMuxer::Fail(int32_t code) {
    int32_t none = 0;
    error_.compare_exchange_strong(none, code);
    if (latch_ != nullptr) latch_->Set(code);
    Notify(roomCv_, roomPending_);
}

int32_t CMuxer::Close() {
    if (thread_.joinable()) {
        stop_ = true;
        Notify(workCv_, workPending_);
        // After the join this thread alone uses format_ and the encoders, so the trailer follows
        // the last packet.
        thread_.join();
    } else if (format_ != nullptr) {
        int32_t rc = Drain();
        if (rc != kOk) Fail(rc);
    }
    if (format_ == nullptr) {
        FreeAll();
        return kMuxerSettingMissing;
    }
    int rc = av_write_trailer(format_);
    if (rc < 0) {
        CLog::Error("av_write_trailer: %d", rc);
        Fail(kPacketWrite);
    }
    if (fileOpen_ && avio_closep(&format_->pb) < 0) Fail(kPacketWrite);
    fileOpen_ = false;
    int32_t error = error_.load();
    FreeAll();
    return error != 0 ? error : kOk;
}

// Serves both a failed Open and a Close, so each step has to cope with objects that were never
// created. The resets ready the muxer for another Open; the chosen codecs are kept.
void CMuxer::FreeAll() {
    videoEncoder_.Close();
    audioEncoder_.Close();
    if (format_ != nullptr) {
        if (fileOpen_) avio_closep(&format_->pb);
        avformat_free_context(format_);
    }
    format_ = nullptr;
    fileOpen_ = false;
    videoStream_ = nullptr;
    audioStream_ = nullptr;
    hasVideo_ = false;
    hasAudio_ = false;
    pool_.Destroy();
    ring_.Clear();
    audioChunk_.clear();
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    audioInputLength_ = kFirstAudioLength;
    picturesIn_ = 0;
    lastQueuedPts_ = -1;
    audioSamplesOut_ = 0;
    videoTime_ = 0.0;
    stop_ = false;
    error_ = 0;
    workPending_ = false;
    roomPending_ = false;
}

}  // namespace Convexa
