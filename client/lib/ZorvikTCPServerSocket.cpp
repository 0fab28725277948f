/*
 * Listens on a port and hands each accepted connection to a socket object of the caller. Bind
 * comes first, then Listen, then Accept as often as wanted; Accept returns at once because the
 * listening socket is non-blocking.
 */
#include "client/lib/ZorvikTCPServerSocket.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

namespace Client::Lib {

bool TZorvikTCPServerSocket::Bind(int port) {
    if (!IsOpen()) return false;
    int on = 1;
    // Must precede bind: it lets a restarted program take the port while old connections linger in
    // TIME_WAIT.
    setsockopt(Handle(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(uint16_t(port));
    if (::bind(Handle(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        SetError("bind " + std::to_string(port), errno);
        return false;
    }
    return true;
}

bool TZorvikTCPServerSocket::Listen(int backlog) {
    if (!IsOpen()) return false;
    if (::listen(Handle(), backlog) != 0) {
        SetError("listen", errno);
        return false;
    }
    return true;
}

bool TZorvikTCPServerSocket::Accept(TZorvikTCPSocket& client) {
    if (!IsOpen()) return false;
    // On Linux an accepted socket does not inherit the non-blocking mode, so it is asked for here.
    int fd = ::accept4(Handle(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd == -1) {
        if (errno != EAGAIN && errno != EWOULDBLOCK) SetError("accept", errno);
        return false;
    }
    client.Adopt(fd);
    return true;
}

int TZorvikTCPServerSocket::LocalPort() const {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (!IsOpen() || getsockname(Handle(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
    return ntohs(addr.sin_port);
}

}  // namespace Client::Lib
