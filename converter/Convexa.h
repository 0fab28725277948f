// Public interface of libConvexa.so: converts recorded stream files (or a
// stream pushed by the host) into a container file chosen by the output
// file's extension. Every export returns 100 on success, -1 for a bad handle
// or pointer, another code (see ResultCodes.h) on failure.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CONVEXA_API __attribute__((visibility("default")))

// Parameters of one conversion, ten 32-bit integers in this order.
typedef struct ConvertParam {
    int32_t Width;         // output picture width in pixels
    int32_t Height;        // output picture height in pixels
    int32_t FrameRate;     // output frames per second (lowered to the source's)
    int32_t VideoBitRate;  // bit/s, 1,000 to 1,000,000,000
    int32_t AudioBitRate;  // bit/s, at least 8,000
    int32_t Reserved;
    int32_t Preset;      // 0 codecs by VideoCodec/AudioCodec, 1 WMV2+WMAv2, 2 H.264+AAC
    int32_t StreamKind;  // 1 video and audio, 2 audio only, 3 video only
    int32_t VideoCodec;  // preset 0: 0 XviD, 1 MS-MPEG-4 v3, 2 H.264, 3 MS-MPEG-4 v2
    int32_t AudioCodec;  // preset 0: 0 AAC, 1 MP2, 2 PCM s16le
} ConvertParam;

CONVEXA_API int32_t FMTCVT_Create(void** handle);
CONVEXA_API int32_t FMTCVT_Initial(void* handle, const char* inputFile, const char* outputFile);
CONVEXA_API int32_t FMTCVT_SetSecretKey(void* handle, int32_t number, const unsigned char* key, int32_t keyLength);
CONVEXA_API int32_t FMTCVT_SetPara(void* handle, const ConvertParam* param);
CONVEXA_API int32_t FMTCVT_InputData(void* handle, const unsigned char* data, int32_t length, int32_t type);
CONVEXA_API int32_t FMTCVT_Start(void* handle);
CONVEXA_API int32_t FMTCVT_Stop(void* handle);
CONVEXA_API int32_t FMTCVT_GetConvertPerc(void* handle, int32_t* percent);
CONVEXA_API int32_t FMTCVT_Release(void* handle);

#ifdef __cplusplus
}
#endif
