#ifndef WAYHUB_WAYHUBSERVER_H
#define WAYHUB_WAYHUBSERVER_H

#include <cstdint>
#include <memory>

#include "wayhub/Listener.h"

namespace wayhub {

class CDeviceSessionPool;
class CClientSessionPool;

// The two listeners of a running server. Host threads only, one at a time.
class CWayhubServer {
public:
    CWayhubServer(CDeviceSessionPool& devicePool, CClientSessionPool& clientPool);
    ~CWayhubServer();
    CWayhubServer(const CWayhubServer&) = delete;
    CWayhubServer& operator=(const CWayhubServer&) = delete;

    // Listens on the device port, then on the client port; 0 when both run,
    // else -1 with neither listening. -1 as well while already running.
    int Start(std::uint16_t devicePort, std::uint16_t clientPort);

    // Tells every session to quit and closes both listeners; the sessions
    // end on their own threads within about a second.
    void Stop();

private:
    void CloseListeners();
    void ApplySessionLife();

    CDeviceSessionPool& devicePool_;
    CClientSessionPool& clientPool_;
    std::unique_ptr<CListener> deviceListener_;
    std::unique_ptr<CListener> clientListener_;
};

}  // namespace wayhub

#endif
