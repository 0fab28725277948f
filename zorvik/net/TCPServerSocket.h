#pragma once
// The server's listening socket.
//
// Used by the thread that starts the server and then by the worker pool's
// thread only.

#include "zorvik/net/Socket.h"

#include <string>

namespace Zorvik {

class CTCPServerSocket : public CSocket {
public:
    // Creates the TCP socket (linger on, 0 s).
    CTCPServerSocket() = default;

    // Binds to `address` (dotted IPv4; empty: every local address) and port;
    // port 0 takes a free port (see GetBoundPort).
    bool Bind(int port, const std::string& address = "");
    bool Listen(int backlog);
    // The port actually bound; 0 when not bound.
    int GetBoundPort() const;

    // Accepts one pending connection. False when none is pending, when the
    // accept fails, or for the refused peer address "204.204.204.204" (whose
    // connection is closed here).
    bool Accept(int& socket, std::string& addressText);
};

}  // namespace Zorvik
