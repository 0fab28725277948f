// The file analyser's calls (FILEANA_*): checks a recorded stream file and
// hands out its media header. Errors are the negative codes 0x80000001 to
// 0x80000007 (ResultCodes.h).
#pragma once

#include <cstdint>

namespace Convexa {

struct FileAnalyzeFileInfo {
    int32_t fileKind;  // 1: our stream file
    int32_t hasVideo;  // non-zero when the file has video
    int32_t hasAudio;  // non-zero when the file has audio
    int32_t width;
    int32_t height;
    int32_t frameRate;
    int32_t sampleRate;
    int32_t packetCount;
    int32_t reserved[17];
};
static_assert(sizeof(FileAnalyzeFileInfo) == 100);

enum AnalyzePacketType : int32_t { kAnalyzeMediaHeader = 0 };

struct FileAnalyzePacket {
    int32_t type;  // 0: the file's media header
    int32_t reserved0;
    const uint8_t* data;  // the packet's bytes, valid until the next call on the handle
    int32_t length;
    int32_t reserved[15];
};
static_assert(sizeof(FileAnalyzePacket) == 80);

void* FILEANA_CreateHandle();
int32_t FILEANA_AnalyzeFile(void* handle, const char* fileName, FileAnalyzeFileInfo* info);
int32_t FILEANA_GetPacket(void* handle, FileAnalyzePacket* packet);
void FILEANA_DestroyHandle(void* handle);

// The name of an analyser error ("FILE_ANALYZE_E_FILE !"), or null.
const char* FileAnalyzeErrorText(int32_t code);

}  // namespace Convexa
