#pragma once
// A listening TCP socket on every local address.

#include "client/lib/ZorvikTCPSocket.h"

namespace Client::Lib {

class TZorvikTCPServerSocket : public TZorvikTCPSocket {
public:
    // Port 0 takes a free port (see LocalPort).
    bool Bind(int port);
    bool Listen(int backlog);
    // One pending connection (waits for none); it replaces client's socket.
    bool Accept(TZorvikTCPSocket& client);
    // The bound port, 0 when not bound.
    int LocalPort() const;
};

}  // namespace Client::Lib
