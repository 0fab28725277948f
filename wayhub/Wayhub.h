// Public interface of libWayhub.so: a registration server for devices whose
// addresses change. Devices announce themselves on the device port, clients
// look them up on the client port; the host keeps the registrations and
// answers the look-ups through the callbacks below.
#ifndef WAYHUB_WAYHUB_H
#define WAYHUB_WAYHUB_H

#include <stdint.h>

#if defined(WAYHUB_BUILDING)
#define WAYHUB_API __attribute__((visibility("default")))
#else
#define WAYHUB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// A device announced itself. kind is 0, 1 or 2 for the device commands 1, 2
// and 3. The texts are valid only during the call. The result is ignored.
typedef int32_t (*NewConnectionCallBack)(int32_t kind, const char* peerAddress, const char* name, const char* serial,
                                         const char* mac, uint16_t port);

// A client asks for a device's address. To answer, set *found to 1, *address
// to a dotted IPv4 text that stays valid after the call, and *port.
typedef int32_t (*GetDeviceIPCallBack)(int32_t kind, int32_t* found, const char** address, uint16_t* port,
                                       const char* serial, int32_t serialLength, const char* name, int32_t nameLength);

// A client asks for the name of the device at an address. To answer, set
// *found to 1 and *name to a text that stays valid after the call (at most
// its first 32 bytes are sent).
typedef int32_t (*GetDeviceNameCallBack)(int32_t kind, int32_t* found, const char** name, const char* address,
                                         int32_t addressLength);

WAYHUB_API int32_t InitWayhubLib(void);
WAYHUB_API int32_t FiniWayhubLib(void);
WAYHUB_API int32_t StartServer(uint16_t devicePort, uint16_t clientPort);
WAYHUB_API int32_t RunServer(void);
WAYHUB_API int32_t RunServerLoop(void);
WAYHUB_API int32_t StopServer(void);
WAYHUB_API int32_t SetNewConnectionCallBack(NewConnectionCallBack callBack);
WAYHUB_API int32_t SetGetDeviceIPCallBack(GetDeviceIPCallBack callBack);
WAYHUB_API int32_t SetGetDeviceNameCallBack(GetDeviceNameCallBack callBack);

#ifdef __cplusplus
}
#endif

#endif
