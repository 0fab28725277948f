// A device or client on 127.0.0.1 speaking to the library over raw sockets.
#ifndef WAYHUB_TESTS_WAYHUBPEER_H
#define WAYHUB_TESTS_WAYHUBPEER_H

#include <chrono>
#include <cstdint>
#include <vector>

namespace wayhub::test {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A port on 127.0.0.1 that nothing listens on at the moment.
std::uint16_t FreePort();

// Connections waiting in the accept queue of the IPv4 listener on the port,
// or -1 when there is no such listener.
int PendingConnections(std::uint16_t port);

class WayhubPeer {
public:
    // Connects at once; Connected() tells whether it worked.
    explicit WayhubPeer(std::uint16_t port);
    ~WayhubPeer();
    WayhubPeer(WayhubPeer&& other) noexcept;
    WayhubPeer(const WayhubPeer&) = delete;
    WayhubPeer& operator=(const WayhubPeer&) = delete;

    bool Connected() const { return socket_ >= 0; }
    int Socket() const { return socket_; }
    bool Send(const Bytes& bytes);
    // Reads until `count` bytes have come, the server closed or time ran out.
    Bytes Read(std::size_t count, milliseconds timeout);
    // Waits for the server to close; false if it did not in time or sent
    // bytes instead.
    bool WaitForClose(milliseconds timeout);
    void Close();

private:
    int socket_ = -1;
};

}  // namespace wayhub::test

#endif
