// The exported functions of libConvexa.so. Each one but FMTCVT_Create first
// looks its handle up among the live converters; anything else gets -1.
#include "converter/Convexa.h"

#include "converter/CFormatConverter.h"
#include "converter/CHandleRegistry.h"
#include "converter/ResultCodes.h"

#include <new>

using Convexa::CFormatConverter;

namespace {

// Built on first use, which C++ makes thread-safe, so it does not depend on the order in which
// static objects are set up. All exports share this one registry.
Convexa::CHandleRegistry<CFormatConverter>& Converters() {
    static Convexa::CHandleRegistry<CFormatConverter> registry;
    return registry;
}

// Null is turned away before the lookup; callers treat a null result as a bad handle.
CFormatConverter* Find(void* handle) { return handle != nullptr ? Converters().Find(handle) : nullptr; }

}  // namespace

extern "C" {

int32_t FMTCVT_Create(void** handle) {
    if (handle == nullptr) return Convexa::kBadHandle;
    auto* converter = new (std::nothrow) CFormatConverter;
    *handle = converter;
    if (converter == nullptr) return Convexa::kBadHandle;
    // Registered before CreateStages runs, so the handle is live even when that returns a failure
    // code, and FMTCVT_Release is what frees it.
    Converters().Add(converter);
    return converter->CreateStages();
}

int32_t FMTCVT_Release(void* handle) {
    CFormatConverter* converter = Find(handle);
    // Taken out of the registry first, so later calls with this handle get -1, and a second
    // release stops here instead of deleting twice.
    if (converter == nullptr || !Converters().Remove(converter)) return Convexa::kBadHandle;
    // The conversion is ended before the object goes; its result is dropped, and the caller gets
    // 100 regardless.
    converter->Stop();
    delete converter;
    return Convexa::kOk;
}

int32_t FMTCVT_Initial(void* handle, const char* inputFile, const char* outputFile) {
    CFormatConverter* converter = Find(handle);
    return converter != nullptr ? converter->Initial(inputFile, outputFile) : Convexa::kBadHandle;
}

// Checks the handle and that key is not null, nothing more: number and length are ignored and the
// key is not kept.
int32_t FMTCVT_SetSecretKey(void* handle, int32_t, const unsigned char* key, int32_t) {
    return Find(handle) != nullptr && key != nullptr ? Convexa::kOk : Convexa::kBadHandle;
}

int32_t FMTCVT_SetPara(void* handle, const ConvertParam* param) {
    CFormatConverter* converter = Find(handle);
    return converter != nullptr ? converter->SetPara(param) : Convexa::kBadHandle;
}

// Checks only the handle; data, length and type reach the converter as given, and its result goes
// back unchanged.
int32_t FMTCVT_InputData(void* handle, const unsigned char* data, int32_t length, int32_t type) {
    CFormatConverter* converter = Find(handle);
    return converter != nullptr ? converter->InputData(data, length, type) : Convexa::kBadHandle;
}

int32_t FMTCVT_Start(void* handle) {
    CFormatConverter* converter = Find(handle);
    return converter != nullptr ? converter->Start() : Convexa::kBadHandle;
}

int32_t FMTCVT_Stop(void* handle) {
    CFormatConverter* converter = Find(handle);
    return converter != nullptr ? converter->Stop() : Convexa::kBadHandle;
}

int32_t FMTCVT_GetConvertPerc(void* handle, int32_t* percent) {
    CFormatConverter* converter = Find(handle);
    return converter != nullptr ? converter->GetConvertPerc(percent) : Convexa::kBadHandle;
}

}  // extern "C"
