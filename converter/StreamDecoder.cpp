/*
 * Puts handle-based calls in front of CStreamDecoder. A handle is the decoder's address and counts
 * only while the registry holds it. Creation checks the media header and opens the decoder before
 * registering it, so a handle given out belongs to an opened decoder.
 */
#include "converter/StreamDecoder.h"

#include "converter/CHandleRegistry.h"
#include "converter/CStreamDecoder.h"

#include <memory>
#include <new>

namespace Convexa {

namespace {

CHandleRegistry<CStreamDecoder>& Decoders() {
    static CHandleRegistry<CStreamDecoder> registry;
    return registry;
}

}  // namespace

int32_t VSD_CreateHandle(const uint8_t* header, int32_t headerLength, int32_t bufferSize, void** handle) {
    if (handle == nullptr) return 0;
    *handle = nullptr;
    // A negative length becomes 0, since a plain cast to size_t would give a huge value that
    // passes the header's size check.
    auto media = ReadMediaHeader(header, headerLength < 0 ? 0 : static_cast<size_t>(headerLength));
    if (!media || bufferSize <= 0) return 0;
    std::unique_ptr<CStreamDecoder> decoder(new (std::nothrow) CStreamDecoder);
    if (!decoder || !decoder->Open(*media, static_cast<size_t>(bufferSize))) return 0;
    // The unique_ptr still owns the decoder here, so an exception while registering would free it.
    Decoders().Add(decoder.get());
    *handle = decoder.release();
    return 1;
}

int32_t VSD_InputData(void* handle, const uint8_t* data, int32_t length) {
    CStreamDecoder* decoder = Decoders().Find(handle);
    if (decoder == nullptr || data == nullptr || length <= 0) return 0;
    return decoder->Input(data, static_cast<size_t>(length)) ? 1 : 0;
}

int32_t VSD_GetOneFrame(void* handle, DecodedFrameInfo* frame) {
    CStreamDecoder* decoder = Decoders().Find(handle);
    if (decoder == nullptr || frame == nullptr) return 0;
    return decoder->GetOneFrame(*frame) ? 1 : 0;
}

void VSD_DestroyHandle(void* handle) {
    if (Decoders().Remove(handle)) delete static_cast<CStreamDecoder*>(handle);
}

}  // namespace Convexa
