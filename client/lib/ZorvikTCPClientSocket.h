#pragma once
// A TCP socket that connects to one peer.

#include "client/lib/ZorvikTCPSocket.h"

#include <string>

namespace Client::Lib {

class TZorvikTCPClientSocket : public TZorvikTCPSocket {
public:
    // Connects to Host (dotted address or name) within Seconds. A connection
    // that is still alive passes at once; one the peer has closed is dropped
    // and made anew, so a restarted service is reached again.
    bool Connect(const std::string& host, int port, int seconds);
    void Disconnect() { Close(); }
    void Close() override;
    bool Connected() const { return connected_; }

private:
    // The peer has not closed the connection and it has no pending error.
    bool StillAlive();

    bool connected_ = false;
};

}  // namespace Client::Lib
