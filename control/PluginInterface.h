#pragma once
/* The interface of a device plug-in: a shared library named Kovi_<any>.so in
 * a folder one level below Plug-Ins/, exporting these ten functions by name
 * with C linkage. Every text is a zero-terminated GB2312 (GB18030) byte
 * string. Output buffers hold KOVI_BUFFER_SIZE bytes; a plug-in writes at
 * most KOVI_BUFFER_SIZE - 1 bytes and the terminating zero.
 *
 *  1 GetDeviceType(buffer)      once at load: a message body, record 1 with
 *                               VenderID VenderName DeviceID DeviceName
 *                               DeviceKey DeviceVersion DefaultPort
 *                               DefaultUser DefaultPwd
 *  2 GetResolution(buffer)      once at load: one record per resolution,
 *                               ResolutionID ResolutionName
 *  3 GetAlarmKind(buffer)       once at load: one record per alarm kind,
 *                               AlarmKindID AlarmKindName AlarmKindType
 *  4 GetSVRLocalInfo(buffer)    before each report to the service: record 1
 *                               with IP and Port of the plug-in's server part
 *  5 Init(text)                 once, before the first call of 4, 8, 9, 10:
 *                               a message body, record 1 with Path (the
 *                               plug-in's folder), LoadMode "0", ClientMode
 *                               (the control's init mode); 1 or more = success
 *  6 DeInit()                   at shut-down and unload, when initialised
 *  7 SetMessageCallBack(value)  the client's callback, a KoviMessageCallBack
 *                               passed as a pointer-sized integer
 *  8 CallFuction(cmd, in, out)  a command; its result goes back to the client
 *  9 EnableSVR(index, addr, port)  in init mode 1, indices 0 to 5: the
 *                               service's address
 * 10 AddHostList(kind, text)    the service's recorder list (kind 3)
 *
 * Calls arrive from up to three threads at once (the host's and the control's
 * two service-link threads): a plug-in must accept that. Results that come
 * later are passed to the callback, from the plug-in's own threads, one
 * message body per call.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KOVI_BUFFER_SIZE 1024

/* The client's callback: one whole message body (GB2312), no result. */
typedef void (*KoviMessageCallBack)(const char* body);

typedef void (*Kovi_GetDeviceType_t)(char* buffer);
typedef void (*Kovi_GetResolution_t)(char* buffer);
typedef void (*Kovi_GetAlarmKind_t)(char* buffer);
typedef void (*Kovi_GetSVRLocalInfo_t)(char* buffer);
typedef int32_t (*Kovi_Init_t)(const char* initText);
typedef void (*Kovi_DeInit_t)(void);
typedef void (*Kovi_SetMessageCallBack_t)(intptr_t callback);
typedef int32_t (*Kovi_CallFuction_t)(const char* command, const char* exInStr, char* outBuffer);
typedef void (*Kovi_EnableSVR_t)(int32_t index, const char* address, int32_t port);
typedef void (*Kovi_AddHostList_t)(int32_t kind, const char* text);

#ifdef __cplusplus
}
#endif
