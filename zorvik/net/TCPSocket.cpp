/*
 * Opens client connections with a handshake wait that has a limit and can be cancelled. Connect
 * resolves the host, makes a new non-blocking socket, starts the connection and polls for its
 * outcome. connected_ is set only at the very end, and a failure after the old socket was dropped
 * leaves the object without one. An overlong or unresolvable host is turned down earlier and
 * changes nothing.
 */
#include "zorvik/net/TCPSocket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

namespace Zorvik {

namespace {

bool ResolveIPv4(const std::string& host, in_addr& address) {
    // Dotted text needs no name lookup; for other names the first IPv4 result is taken.
    if (::inet_pton(AF_INET, host.c_str(), &address) == 1) return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return false;
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

}  // namespace

// A socket made here gets the linger reset through Adopt. Connect does not use it but replaces it
// with a new one.
CTCPSocket::CTCPSocket(bool create) : CSocket(kNoSocket) {
    if (create) Adopt(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP));
}

CTCPSocket::CTCPSocket(int socket) : CSocket(socket), connected_(socket >= 0) {}

void CTCPSocket::Disconnect() {
    Close();
    connected_ = false;
}

bool CTCPSocket::Connect(const std::string& host, int port, int limitMs) {
    // IsConnected also looks at the handle, so a connection that RecvExact or SendAll has closed
    // counts as lost and is made anew.
    if (IsConnected()) return true;
    if (host.size() > kMaxHostLength) return false;
    in_addr address{};
    if (!ResolveIPv4(host, address)) return false;

    // Closes a leftover socket, which would leak once socket_ is overwritten.
    Disconnect();
    // A fresh socket for every attempt; no linger option on the client's own.
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket_ < 0) {
        SetError(errno);
        socket_ = kNoSocket;
        return false;
    }
    if (!SetNonBlocking()) {
        Disconnect();
        return false;
    }
    // Requests sent one after the other leave at once (only slower without).
    SetNoDelay();
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr = address;
    // Connect without blocking: a blocking connect can stall for minutes.
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
        // EINPROGRESS is the normal answer of a non-blocking connect: the handshake is still
        // running.
        if (errno != EINPROGRESS) {
            SetError(errno);
            Disconnect();
            return false;
        }
        pollfd p{socket_, POLLOUT, 0};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        int r = 0;
        while (!IsCancelled()) {
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                    .count();
            r = ::poll(&p, 1, SliceMs(left > 0 ? static_cast<int>(left) : 0));
            if (r < 0 && errno == EINTR) continue;
            // A result of 0 with time left only means that one slice has ended, so the loop goes
            // on and looks at the cancel flag again.
            if (r != 0 || left <= 0) break;
        }
        int error = 0;
        socklen_t length = sizeof error;
        // Writable only means that the attempt has ended. SO_ERROR tells how: 0 for connected, or
        // for example ECONNREFUSED.
        if (r <= 0 || ::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &length) < 0 || error != 0) {
            SetError(r == 0 ? (IsCancelled() ? ECANCELED : ETIMEDOUT) : error != 0 ? error : errno);
            Disconnect();
            return false;
        }
    }
    connected_ = true;
    Touch();
    return true;
}

}  // namespace Zorvik
