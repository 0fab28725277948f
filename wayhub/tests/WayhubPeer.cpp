/*
 * Gives the tests a plain TCP client on the loopback address and a look into the kernel's socket
 * table. A peer connects on construction, then sends, reads or waits for the server's close, with
 * socket_ as its one state and -1 for no connection. Reads and waits turn their timeout into a
 * deadline first, so several receives share one limit.
 */
#include "wayhub/tests/WayhubPeer.h"

#include "testsupport/Ports.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

namespace wayhub::test {

namespace {

sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Never negative, because poll takes a negative timeout as waiting without end.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

std::uint16_t FreePort() { return static_cast<std::uint16_t>(Marlune::Test::FreeLoopbackPort()); }

int PendingConnections(std::uint16_t port) {
    // For a listening socket the kernel shows the accept queue's length as
    // the receive queue.
    constexpr const char* kListenState = "0A";
    std::ifstream table("/proc/net/tcp");
    std::string line;
    // Skips the heading line.
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues;
        fields >> slot >> local >> remote >> state >> queues;
        const auto colon = local.find(':');
        if (state != kListenState || colon == std::string::npos) continue;
        if (std::stoul(local.substr(colon + 1), nullptr, 16) != port) continue;
        // The field reads send:receive in hex, so "00000000:00000001" gives 1.
        return static_cast<int>(std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16));
    }
    // No listener on the port, as distinct from 0 for an empty queue.
    return -1;
}

WayhubPeer::WayhubPeer(std::uint16_t port) {
    socket_ = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = Loopback(port);
    if (connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(socket_);
        socket_ = -1;
        return;
    }
    // Each Send goes out as its own segment.
    const int on = 1;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

WayhubPeer::~WayhubPeer() { Close(); }

// The source must let go of the socket, or its destructor would close the one now held here.
WayhubPeer::WayhubPeer(WayhubPeer&& other) noexcept : socket_(other.socket_) { other.socket_ = -1; }

bool WayhubPeer::Send(const Bytes& bytes) {
    return send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// Returns what has arrived when time runs out or the server closes. It may return more than count,
// so surplus bytes show up in a comparison.
Bytes WayhubPeer::Read(std::size_t count, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    Bytes out;
    while (out.size() < count) {
        pollfd watch{socket_, POLLIN, 0};
        if (poll(&watch, 1, RemainingMs(deadline)) <= 0) break;
        std::uint8_t buffer[1024];
        const ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
        if (got <= 0) break;
        out.insert(out.end(), buffer, buffer + got);
    }
    return out;
}

// True on an orderly close or a reset. Data that arrives first gives false and is consumed, so a
// reply must be read beforehand.
bool WayhubPeer::WaitForClose(milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        pollfd watch{socket_, POLLIN, 0};
        if (poll(&watch, 1, RemainingMs(deadline)) <= 0) return false;
        std::uint8_t buffer[64];
        const ssize_t got = recv(socket_, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno == ECONNRESET)) return true;
        if (got > 0) return false;
    }
}

void WayhubPeer::Close() {
    if (socket_ >= 0) close(socket_);
    // Keeps a second Close from hitting a descriptor number that has been reused.
    socket_ = -1;
}

}  // namespace wayhub::test
