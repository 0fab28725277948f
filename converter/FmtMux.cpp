/*
 * Wraps CMuxer objects in free functions that take a handle. The handle is the object's own
 * address, and one shared registry holds the addresses that are live. Create enters an address,
 * Destroy takes it out, and the calls between them look it up before they touch the object, so a
 * pointer is only followed after the registry has confirmed it.
 */
#include "converter/FmtMux.h"

#include "converter/CHandleRegistry.h"
#include "converter/CMuxer.h"
#include "converter/ResultCodes.h"

#include <new>

namespace Convexa {

namespace {

// A function-local static is built on first use, so a static initialiser elsewhere cannot reach
// the registry before it exists.
CHandleRegistry<CMuxer>& Muxers() {
    static CHandleRegistry<CMuxer> registry;
    return registry;
}

}  // namespace

int32_t FMTMUX_Create(CMuxer** handle, CErrorLatch* latch) {
    if (handle == nullptr) return kBadHandle;
    *handle = new (std::nothrow) CMuxer(latch);
    if (*handle != nullptr) Muxers().Add(*handle);
    return kOk;
}

int32_t FMTMUX_SetCodec(CMuxer* handle, int videoChoice, int audioChoice) {
    CMuxer* muxer = Muxers().Find(handle);
    return muxer != nullptr ? muxer->SetCodec(videoChoice, audioChoice) : kBadHandle;
}

int32_t FMTMUX_Open(CMuxer* handle, const char* fileName, const SourceFormat* source, const OutputSettings* settings) {
    CMuxer* muxer = Muxers().Find(handle);
    if (muxer == nullptr) return kBadHandle;
    if (fileName == nullptr || source == nullptr || settings == nullptr) return kMuxerSettingMissing;
    return muxer->Open(fileName, *source, *settings);
}

int32_t FMTMUX_InputData(CMuxer* handle, const uint8_t* data, size_t length, bool video, const SourceFormat* source) {
    CMuxer* muxer = Muxers().Find(handle);
    return muxer != nullptr ? muxer->InputData(data, length, video, source) : kBadHandle;
}

int32_t FMTMUX_WaitForRoom(CMuxer* handle, std::chrono::milliseconds timeout) {
    CMuxer* muxer = Muxers().Find(handle);
    if (muxer == nullptr) return kBadHandle;
    muxer->WaitForRoom(timeout);
    return kOk;
}

int32_t FMTMUX_Close(CMuxer* handle) {
    CMuxer* muxer = Muxers().Find(handle);
    return muxer != nullptr ? muxer->Close() : kBadHandle;
}

int32_t FMTMUX_Destroy(CMuxer* handle) {
    // Remove's answer gates the delete, so a pointer that has already been taken out is not freed
    // a second time.
    if (Muxers().Remove(handle)) delete handle;  // the destructor closes
    return kOk;
}

}  // namespace Convexa
