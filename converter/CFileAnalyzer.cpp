/*
 * Checks a recorded file by reading its media header and then hopping from packet header to packet
 * header, skipping the payloads, until the offset lands exactly on the file's end. The header's
 * values and the packet count go into the caller's info. The raw header bytes stay in the object
 * and can be fetched only after an analysis that succeeded.
 */
#include "converter/CFileAnalyzer.h"

#include "converter/CLog.h"
#include "converter/ResultCodes.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Convexa {

namespace {

// Loops because pread may return fewer bytes than asked or be interrupted by a signal; reaching
// the end of the file before length bytes counts as failure.
bool ReadAt(int fd, uint8_t* buffer, size_t length, int64_t offset) {
    size_t done = 0;
    while (done < length) {
        ssize_t n = pread(fd, buffer + done, length - done, offset + static_cast<int64_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Owns the descriptor, so that each early return of the analysis closes it.
class CFileCloser {
public:
    explicit CFileCloser(int fd) : fd_(fd) {}
    ~CFileCloser() { close(fd_); }
    CFileCloser(const CFileCloser&) = delete;
    CFileCloser& operator=(const CFileCloser&) = delete;

private:
    int fd_;
};

}  // namespace

int32_t CFileAnalyzer::Analyze(const std::string& fileName, FileAnalyzeFileInfo& info) {
    // Cleared first, so a failed run also withdraws the header of an earlier good one.
    analyzed_ = false;
    int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        CLog::Error("open(%s): %s", fileName.c_str(), std::strerror(errno));
        return kAnalyzeFile;
    }
    CFileCloser closer(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return kAnalyzeFile;
    if (st.st_size < static_cast<off_t>(kMediaHeaderSize) || !ReadAt(fd, header_, kMediaHeaderSize, 0))
        return kAnalyzeSupport;
    auto header = ReadMediaHeader(header_, kMediaHeaderSize);
    if (!header) return kAnalyzeSupport;
    // From here info is overwritten, so a failure in the packet walk leaves it partly filled.
    info = FileAnalyzeFileInfo{};
    info.fileKind = 1;
    info.width = header->width;
    info.height = header->height;
    info.frameRate = static_cast<int32_t>(header->frameRate);
    info.sampleRate = static_cast<int32_t>(header->sampleRate);
    int32_t result = WalkPackets(fd, st.st_size, info);
    if (result != 0) return result;
    // A stream counts as present when the header announces it and packets carry it.
    if (!(header->streams & kHasVideo)) info.hasVideo = 0;
    if (!(header->streams & kHasAudio)) info.hasAudio = 0;
    analyzed_ = true;
    return 0;
}

int32_t CFileAnalyzer::WalkPackets(int fd, int64_t fileSize, FileAnalyzeFileInfo& info) const {
    int64_t offset = kMediaHeaderSize;
    uint8_t bytes[kPacketHeaderSize];
    while (offset < fileSize) {
        if (fileSize - offset < static_cast<int64_t>(kPacketHeaderSize)) return kAnalyzeOverflow;
        if (!ReadAt(fd, bytes, kPacketHeaderSize, offset)) return kAnalyzeFile;
        auto packet = ReadPacketHeader(bytes);
        if (!packet) return kAnalyzeFile;
        offset += kPacketHeaderSize;
        // Tested against the bytes left before the offset moves. With 100 bytes left, a length of
        // 100 ends the file exactly and 101 is refused.
        if (fileSize - offset < packet->length) return kAnalyzeOverflow;
        offset += packet->length;
        if (packet->kind == kPacketVideo)
            info.hasVideo = 1;
        else
            info.hasAudio = 1;
        ++info.packetCount;
    }
    return 0;
}

int32_t CFileAnalyzer::GetPacket(FileAnalyzePacket& packet) const {
    if (!analyzed_) return kAnalyzePrecondition;
    packet = FileAnalyzePacket{};
    packet.type = kAnalyzeMediaHeader;
    packet.data = header_;
    packet.length = kMediaHeaderSize;
    return 0;
}

}  // namespace Convexa
