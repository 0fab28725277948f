/*
 * Feeds a recording to the decode stage, either from a file on its own reading thread or, through
 * InputData, from blocks the host supplies. Start analyses the file, checks that it holds the
 * requested streams, hands the media header to the next stage and then starts ReadLoop, which
 * sends the file in chunks. SetNext must come first, and SetParameters before Start, so that the
 * stream check knows what was asked for. Errors on the reading thread go to the latch, since Start
 * has already returned.
 */
#include "converter/CStreamFileSource.h"

#include "converter/CDecodeStage.h"
#include "converter/CErrorLatch.h"
#include "converter/CLog.h"
#include "converter/FileAnalyzer.h"
#include "converter/OutputRecords.h"
#include "converter/ResultCodes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Convexa {

namespace {

// Destroys an analyser handle on every way out.
class CAnalyzerHandle {
public:
    CAnalyzerHandle() : handle_(FILEANA_CreateHandle()) {}
    ~CAnalyzerHandle() { FILEANA_DestroyHandle(handle_); }
    CAnalyzerHandle(const CAnalyzerHandle&) = delete;
    CAnalyzerHandle& operator=(const CAnalyzerHandle&) = delete;
    void* Get() const { return handle_; }

private:
    void* handle_;
};

// Returns the code unchanged, so that callers can log and return in one statement.
int32_t ReportAnalyzerError(const char* call, const std::string& file, int32_t code) {
    const char* text = FileAnalyzeErrorText(code);
    CLog::Error("%s(%s): %s (0x%08X)", call, file.c_str(), text != nullptr ? text : "error",
                static_cast<unsigned>(code));
    return code;
}

}  // namespace

CStreamFileSource::CStreamFileSource(CErrorLatch* latch) : latch_(latch) {}

// Joins the thread before closing the file it reads from; the next stage is not stopped here.
CStreamFileSource::~CStreamFileSource() {
    StopThread();
    if (fd_ >= 0) close(fd_);
}

int32_t CStreamFileSource::SetNext(CDecodeStage* next) {
    if (next == nullptr) return kStageMissing;
    next_ = next;
    return kOk;
}

int32_t CStreamFileSource::SetParameters(const ConvertParam* record) {
    if (next_ == nullptr || record == nullptr) return kStageMissing;
    requestedKind_ = record->StreamKind;
    return next_->AcceptParameters(record);
}

int32_t CStreamFileSource::InputData(const uint8_t* data, int32_t length, int32_t type) {
    if (data == nullptr || length <= 0 || next_ == nullptr) return kMissing;
    return next_->Input(data, length, type);
}

// The size is loaded once, so the check and the division use the same value even if another thread
// changes it. With 300 of 1200 bytes handed on, the result is 25. An empty file gives kMissing.
int32_t CStreamFileSource::GetPercent(int32_t* percent) const {
    const int64_t size = fileSize_.load();
    if (size <= 0) return kMissing;
    *percent = static_cast<int32_t>(static_cast<uint64_t>(bytesRead_.load()) * 100 / static_cast<uint64_t>(size));
    return kOk;
}

int32_t CStreamFileSource::Start(const std::string& inputFile) {
    // Without a file name there is nothing to read; the host is expected to send data through
    // InputData.
    if (inputFile.empty()) return kStreamMode;
    if (next_ == nullptr) return kBadParameter;
    // A second start without a stop ends the first reading first.
    StopThread();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    inputFile_ = inputFile;
    int32_t rc = Analyze();
    if (rc != kOk) return rc;
    uint8_t header[CDecodeStage::kHeaderLength] = {};
    rc = ReadHeader(header);
    if (rc != kOk) return rc;
    rc = OpenFile();
    if (rc != kOk) return rc;
    // The header goes in before the thread exists, so the next stage has it ahead of the first
    // chunk.
    rc = next_->Input(header, sizeof header, kInputHeader);
    if (rc != kOk) {
        // Nothing will be read: no progress to poll for.
        close(fd_);
        fd_ = -1;
        fileSize_ = 0;
        return rc;
    }
    // StopThread above has set stop_; without the reset ReadLoop would end before its first read.
    stop_.Reset();
    try {
        thread_ = std::thread(&CStreamFileSource::ReadLoop, this);
    } catch (const std::system_error& e) {
        CLog::Error("std::thread(reading): %s", e.what());
        return kReadThread;
    }
    return kOk;
}

int32_t CStreamFileSource::Analyze() {
    CAnalyzerHandle analyzer;
    if (analyzer.Get() == nullptr) return kAnalyzerHandle;
    FileAnalyzeFileInfo info{};
    int32_t rc = FILEANA_AnalyzeFile(analyzer.Get(), inputFile_.c_str(), &info);
    if (rc < 0) return ReportAnalyzerError("FILEANA_AnalyzeFile", inputFile_, rc);
    if (info.hasVideo != 0 && info.hasAudio != 0)
        analysedKind_ = kKindBoth;
    else if (info.hasVideo != 0)
        analysedKind_ = kKindVideoOnly;
    else
        analysedKind_ = kKindAudioOnly;
    return kOk;
}

// Uses a fresh analyser, because the one in Analyze is gone when that method returns. The header
// must have room for CDecodeStage::kHeaderLength bytes; it is left as it was when the first packet
// is not a media header of at least that length. Also sizes buffer_, which ReadLoop depends on.
int32_t CStreamFileSource::ReadHeader(uint8_t header[40]) {
    buffer_.resize(kChunkSize);
    CAnalyzerHandle analyzer;
    if (analyzer.Get() == nullptr) return kAnalyzerHandle;
    FileAnalyzeFileInfo info{};
    int32_t rc = FILEANA_AnalyzeFile(analyzer.Get(), inputFile_.c_str(), &info);
    if (rc < 0) return ReportAnalyzerError("FILEANA_AnalyzeFile", inputFile_, rc);
    FileAnalyzePacket packet{};
    rc = FILEANA_GetPacket(analyzer.Get(), &packet);
    if (rc < 0) return ReportAnalyzerError("FILEANA_GetPacket", inputFile_, rc);
    if (packet.type == kAnalyzeMediaHeader && packet.data != nullptr && packet.length >= CDecodeStage::kHeaderLength)
        std::memcpy(header, packet.data, CDecodeStage::kHeaderLength);
    return CheckKinds();
}

// Extra streams are no obstacle: a file with both passes for video only or audio only, but a
// request for both needs both. Relies on analysedKind_, so Analyze must have run.
int32_t CStreamFileSource::CheckKinds() const {
    switch (requestedKind_) {
        case kKindVideoOnly:
            return analysedKind_ == kKindAudioOnly ? kWrongStreams : kOk;
        case kKindAudioOnly:
            return analysedKind_ == kKindVideoOnly ? kWrongStreams : kOk;
        case kKindBoth:
            return analysedKind_ == kKindBoth ? kOk : kWrongStreams;
        default:
            return kOk;
    }
}

int32_t CStreamFileSource::OpenFile() {
    // Read-only: a write-protected recording converts as well as any other.
    fd_ = open(inputFile_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        CLog::Error("open(%s): %s", inputFile_.c_str(), std::strerror(errno));
        return kInputOpen;
    }
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
        CLog::Error("fstat(%s): %s", inputFile_.c_str(), std::strerror(errno));
        return kInputOpen;
    }
    // The count is cleared before the new size is published, so a poll in between does not set old
    // progress against the new file.
    bytesRead_ = 0;
    fileSize_ = static_cast<int64_t>(st.st_size);
    return kOk;
}

// Reads the file from its first byte, media header included; the stream decoder recognises and
// skips that header.
void CStreamFileSource::ReadLoop() {
    while (!stop_.IsSet()) {
        ssize_t n = read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            CLog::Error("read(%s): %s", inputFile_.c_str(), std::strerror(errno));
            latch_->Set(kInputOpen);
            return;
        }
        // At the end the count is set to the size taken at opening, so progress ends at 100 even
        // if the file changed its length meanwhile.
        if (n == 0) {
            bytesRead_ = fileSize_.load();
            return;
        }
        int32_t rc = next_->Input(buffer_.data(), static_cast<int32_t>(n), kInputData);
        if (rc != kOk) {
            latch_->Set(rc);
            return;
        }
        // Counted once handed on: 100 % means every byte has reached the decoder.
        bytesRead_ += n;
        // A short pause between chunks that a stop request cuts short.
        stop_.WaitFor(std::chrono::milliseconds(1));
    }
}

// Not to be called from the reading thread, which would then wait for itself. stop_ stays set
// until Start resets it.
void CStreamFileSource::StopThread() {
    stop_.Set();
    if (thread_.joinable()) thread_.join();
}

// The thread has to be joined first, because ReadLoop uses fd_, buffer_ and next_. Only then is
// the next stage stopped, when no chunk from the file can still arrive; its result is returned.
int32_t CStreamFileSource::Stop() {
    StopThread();
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    bytesRead_ = 0;
    int32_t rc = next_ != nullptr ? next_->Stop() : kOk;
    buffer_.clear();
    buffer_.shrink_to_fit();
    return rc;
}

}  // namespace Convexa
