// Walks a recorded stream file (StreamFileFormat.h) from end to end: the
// media header must be ours and every packet must lie whole inside the file,
// so a damaged or cut-off recording is refused before any conversion starts.
#pragma once

#include "converter/FileAnalyzer.h"
#include "converter/StreamFileFormat.h"

#include <string>

namespace Convexa {

class CFileAnalyzer {
public:
    // Caller's thread (one thread at a time per analyser).
    int32_t Analyze(const std::string& fileName, FileAnalyzeFileInfo& info);
    int32_t GetPacket(FileAnalyzePacket& packet) const;

private:
    int32_t WalkPackets(int fd, int64_t fileSize, FileAnalyzeFileInfo& info) const;

    bool analyzed_ = false;
    uint8_t header_[kMediaHeaderSize] = {};
};

}  // namespace Convexa
