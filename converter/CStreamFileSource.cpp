#include "CStreamFileSource.h"

#include "CDecodeStage.h"
#include "CErrorLatch.h"
#include "CLog.h"
#include "FileAnalyzer.h"
#include "OutputRecords.h"
#include "ResultCodes.h"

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
    CAnalyzerHandle() : m_handle(FILEANA_CreateHandle()) {}
    ~CAnalyzerHandle() { FILEANA_DestroyHandle(m_handle); }
    CAnalyzerHandle(const CAnalyzerHandle&) = delete;
    CAnalyzerHandle& operator=(const CAnalyzerHandle&) = delete;
    void* Get() const { return m_handle; }

private:
    void* m_handle;
};

int32_t ReportAnalyzerError(const char* call, const std::string& file, int32_t code) {
    const char* text = FileAnalyzeErrorText(code);
    CLog::Error("%s(%s): %s (0x%08X)", call, file.c_str(), text != nullptr ? text : "error",
                static_cast<unsigned>(code));
    return code;
}

}  // namespace

CStreamFileSource::CStreamFileSource(CErrorLatch* latch) : m_latch(latch) {}

CStreamFileSource::~CStreamFileSource() {
    StopThread();
    if (m_fd >= 0) close(m_fd);
}

int32_t CStreamFileSource::SetNext(CDecodeStage* next) {
    if (next == nullptr) return kStageMissing;
    m_next = next;
    return kOk;
}

int32_t CStreamFileSource::SetParameters(const ConvertParam* record) {
    if (m_next == nullptr || record == nullptr) return kStageMissing;
    m_requestedKind = record->StreamKind;
    return m_next->AcceptParameters(record);
}

int32_t CStreamFileSource::InputData(const uint8_t* data, int32_t length, int32_t type) {
    if (data == nullptr || length <= 0 || m_next == nullptr) return kMissing;
    return m_next->Input(data, length, type);
}

int32_t CStreamFileSource::GetPercent(int32_t* percent) const {
    const int64_t size = m_fileSize.load();
    if (size <= 0) return kMissing;
    *percent = static_cast<int32_t>(static_cast<uint64_t>(m_bytesRead.load()) * 100 / static_cast<uint64_t>(size));
    return kOk;
}

int32_t CStreamFileSource::Start(const std::string& inputFile) {
    if (inputFile.empty()) return kStreamMode;
    if (m_next == nullptr) return kBadParameter;
    // A second start without a stop ends the first reading first.
    StopThread();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_inputFile = inputFile;
    int32_t rc = Analyze();
    if (rc != kOk) return rc;
    uint8_t header[CDecodeStage::kHeaderLength] = {};
    rc = ReadHeader(header);
    if (rc != kOk) return rc;
    rc = OpenFile();
    if (rc != kOk) return rc;
    rc = m_next->Input(header, sizeof header, kInputHeader);
    if (rc != kOk) {
        // Nothing will be read: no progress to poll for.
        close(m_fd);
        m_fd = -1;
        m_fileSize = 0;
        return rc;
    }
    m_stop.Reset();
    try {
        m_thread = std::thread(&CStreamFileSource::ReadLoop, this);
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
    int32_t rc = FILEANA_AnalyzeFile(analyzer.Get(), m_inputFile.c_str(), &info);
    if (rc < 0) return ReportAnalyzerError("FILEANA_AnalyzeFile", m_inputFile, rc);
    if (info.hasVideo != 0 && info.hasAudio != 0)
        m_analysedKind = kKindBoth;
    else if (info.hasVideo != 0)
        m_analysedKind = kKindVideoOnly;
    else
        m_analysedKind = kKindAudioOnly;
    return kOk;
}

int32_t CStreamFileSource::ReadHeader(uint8_t header[40]) {
    m_buffer.resize(kChunkSize);
    CAnalyzerHandle analyzer;
    if (analyzer.Get() == nullptr) return kAnalyzerHandle;
    FileAnalyzeFileInfo info{};
    int32_t rc = FILEANA_AnalyzeFile(analyzer.Get(), m_inputFile.c_str(), &info);
    if (rc < 0) return ReportAnalyzerError("FILEANA_AnalyzeFile", m_inputFile, rc);
    FileAnalyzePacket packet{};
    rc = FILEANA_GetPacket(analyzer.Get(), &packet);
    if (rc < 0) return ReportAnalyzerError("FILEANA_GetPacket", m_inputFile, rc);
    if (packet.type == kAnalyzeMediaHeader && packet.data != nullptr && packet.length >= CDecodeStage::kHeaderLength)
        std::memcpy(header, packet.data, CDecodeStage::kHeaderLength);
    return CheckKinds();
}

int32_t CStreamFileSource::CheckKinds() const {
    switch (m_requestedKind) {
        case kKindVideoOnly:
            return m_analysedKind == kKindAudioOnly ? kWrongStreams : kOk;
        case kKindAudioOnly:
            return m_analysedKind == kKindVideoOnly ? kWrongStreams : kOk;
        case kKindBoth:
            return m_analysedKind == kKindBoth ? kOk : kWrongStreams;
        default:
            return kOk;
    }
}

int32_t CStreamFileSource::OpenFile() {
    // Read-only: a write-protected recording converts as well as any other.
    m_fd = open(m_inputFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        CLog::Error("open(%s): %s", m_inputFile.c_str(), std::strerror(errno));
        return kInputOpen;
    }
    struct stat st {};
    if (fstat(m_fd, &st) != 0) {
        CLog::Error("fstat(%s): %s", m_inputFile.c_str(), std::strerror(errno));
        return kInputOpen;
    }
    m_bytesRead = 0;
    m_fileSize = static_cast<int64_t>(st.st_size);
    return kOk;
}

void CStreamFileSource::ReadLoop() {
    while (!m_stop.IsSet()) {
        ssize_t n = read(m_fd, m_buffer.data(), m_buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            CLog::Error("read(%s): %s", m_inputFile.c_str(), std::strerror(errno));
            m_latch->Set(kInputOpen);
            return;
        }
        if (n == 0) {
            m_bytesRead = m_fileSize.load();
            return;
        }
        int32_t rc = m_next->Input(m_buffer.data(), static_cast<int32_t>(n), kInputData);
        if (rc != kOk) {
            m_latch->Set(rc);
            return;
        }
        // Counted once handed on: 100 % means every byte has reached the decoder.
        m_bytesRead += n;
        m_stop.WaitFor(std::chrono::milliseconds(1));
    }
}

void CStreamFileSource::StopThread() {
    m_stop.Set();
    if (m_thread.joinable()) m_thread.join();
}

int32_t CStreamFileSource::Stop() {
    StopThread();
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    m_bytesRead = 0;
    int32_t rc = m_next != nullptr ? m_next->Stop() : kOk;
    m_buffer.clear();
    m_buffer.shrink_to_fit();
    return rc;
}

}  // namespace Convexa
