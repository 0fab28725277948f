// The library's exports. The pools are defined before the server so that
// the server (and its accept threads) goes first when the library unloads,
// then each pool waits for its session threads.
#include "wayhub/Wayhub.h"
#include "zorvik/base/ErrorText.h"

#include <chrono>
#include <thread>

#include "wayhub/ClientSessionPool.h"
#include "wayhub/DeviceSessionPool.h"
#include "wayhub/WayhubServer.h"

namespace {

wayhub::CDeviceSessionPool g_devicePool;
wayhub::CClientSessionPool g_clientPool;
wayhub::CWayhubServer g_server(g_devicePool, g_clientPool);

}  // namespace

extern "C" {

// Sockets need no library start-up here.
int32_t InitWayhubLib(void) { return 0; }

int32_t FiniWayhubLib(void) { return 0; }

int32_t RunServer(void) { return 0; }

int32_t RunServerLoop(void) {
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(1000000));
}

// No exception may reach the host through a C function.
int32_t StartServer(uint16_t devicePort, uint16_t clientPort) {
    try {
        return g_server.Start(devicePort, clientPort);
    } catch (...) {
        Zorvik::ReportFailure("Wayhub: StartServer", Zorvik::CurrentExceptionText());
        return -1;
    }
}

int32_t StopServer(void) {
    try {
        g_server.Stop();
    } catch (...) {
        Zorvik::ReportFailure("Wayhub: StopServer", Zorvik::CurrentExceptionText());
    }
    return 0;
}

int32_t SetNewConnectionCallBack(NewConnectionCallBack callBack) {
    g_devicePool.SetCallBack(callBack);
    return 0;
}

int32_t SetGetDeviceIPCallBack(GetDeviceIPCallBack callBack) {
    g_clientPool.SetAddressCallBack(callBack);
    return 0;
}

int32_t SetGetDeviceNameCallBack(GetDeviceNameCallBack callBack) {
    g_clientPool.SetNameCallBack(callBack);
    return 0;
}

}  // extern "C"
