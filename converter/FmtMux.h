// The muxer's operations as the output stage calls them, by handle. A
// handle that names no live muxer gets -1 (FMTMUX_Destroy: 100, nothing done).
#pragma once

#include "converter/OutputRecords.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace Convexa {

class CErrorLatch;
class CMuxer;

int32_t FMTMUX_Create(CMuxer** handle, CErrorLatch* latch);
int32_t FMTMUX_SetCodec(CMuxer* handle, int videoChoice, int audioChoice);
int32_t FMTMUX_Open(CMuxer* handle, const char* fileName, const SourceFormat* source, const OutputSettings* settings);
int32_t FMTMUX_InputData(CMuxer* handle, const uint8_t* data, size_t length, bool video, const SourceFormat* source);
int32_t FMTMUX_WaitForRoom(CMuxer* handle, std::chrono::milliseconds timeout);
int32_t FMTMUX_Close(CMuxer* handle);
int32_t FMTMUX_Destroy(CMuxer* handle);

}  // namespace Convexa
