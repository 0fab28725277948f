#pragma once
/* The device-access control libPellix.so, loaded by the client with dlopen.
 * Its dispatch functions, with C linkage, each looked up by name:
 *
 *  QORN_Init(DllLoadPath, InitMode)   loads the plug-ins under
 *                                     DllLoadPath/Plug-Ins; InitMode 1 also
 *                                     links them to the service; returns 1
 *  QORN_DeInit()                      ends the links, unloads the plug-ins; 1
 *  QORN_SetMessageCallBack(callback)  hands the client's callback (a
 *                                     KoviMessageCallBack as a pointer-sized
 *                                     integer) to every plug-in; in mode 1
 *                                     starts the service links; 1
 *  QORN_CallFuction(kind, cmd, in)    the result of the plug-in whose
 *                                     DeviceKey equals kind; 0 when none
 *  QORN_GetDDKInfo(&out)              device kinds body; 1
 *  QORN_UnLoadDDK(kind)               unloads that kind's plug-in; 1
 *  QORN_GetResolution(&out)           resolutions body; 1
 *  QORN_GetAlarmKind(&out)            alarm kinds body; 1
 *
 * Texts given and returned are UTF-8; the control converts to and from the
 * plug-ins' GB2312 itself. An out string is allocated with malloc and
 * belongs to the caller, who frees it with free(). The callback, which the
 * plug-ins call themselves, receives GB2312 bytes.
 *
 * DllRegisterServer / DllUnregisterServer write and remove the control's
 * class entries (class id, library path) in the registry file Marlune.reg of
 * the home folder; they return 0 on success, PELLIX_SELFREG_E_CLASS when the
 * file cannot be written.
 */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 0x80040200 and 0x80040201 as signed 32-bit numbers, written without a
 * cast so that C and C++ callers read them alike. */
#define PELLIX_SELFREG_E_TYPELIB (-0x7FFBFE00)
#define PELLIX_SELFREG_E_CLASS (-0x7FFBFDFF)

uint32_t QORN_Init(const char* DllLoadPath, int32_t InitMode);
uint32_t QORN_DeInit(void);
uint32_t QORN_SetMessageCallBack(intptr_t messagecallback);
int32_t QORN_CallFuction(const char* DeviceType, const char* CmdStr, const char* ExInStr);
uint32_t QORN_GetDDKInfo(char** OutStr);
uint32_t QORN_UnLoadDDK(const char* DeviceType);
uint32_t QORN_GetResolution(char** OutStr);
uint32_t QORN_GetAlarmKind(char** OutStr);

int32_t DllRegisterServer(void);
int32_t DllUnregisterServer(void);

typedef uint32_t (*QORN_Init_t)(const char*, int32_t);
typedef uint32_t (*QORN_DeInit_t)(void);
typedef uint32_t (*QORN_SetMessageCallBack_t)(intptr_t);
typedef int32_t (*QORN_CallFuction_t)(const char*, const char*, const char*);
typedef uint32_t (*QORN_GetDDKInfo_t)(char**);
typedef uint32_t (*QORN_UnLoadDDK_t)(const char*);
typedef uint32_t (*QORN_GetResolution_t)(char**);
typedef uint32_t (*QORN_GetAlarmKind_t)(char**);
typedef int32_t (*DllRegisterServer_t)(void);
typedef int32_t (*DllUnregisterServer_t)(void);

#ifdef __cplusplus
}
#endif
