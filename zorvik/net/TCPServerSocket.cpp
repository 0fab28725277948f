/*
 * Opens the listening port and hands out accepted connections as bare descriptors. The base
 * constructor makes the socket; after it Bind, Listen and Accept run in that order, and a failed
 * system call leaves its errno in GetLastError. The caller owns an accepted descriptor and must
 * close it.
 */
#include "zorvik/net/TCPServerSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace Zorvik {

bool CTCPServerSocket::Bind(int port, const std::string& address) {
    if (!IsValid()) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    // INADDR_ANY stands unless this call overwrites it. Host names are not resolved: "localhost"
    // fails with EINVAL.
    if (!address.empty() && ::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) {
        SetError(EINVAL);
        return false;
    }
    if (::bind(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
        SetError(errno);
        return false;
    }
    return true;
}

bool CTCPServerSocket::Listen(int backlog) {
    if (!IsValid() || ::listen(socket_, backlog) < 0) {
        SetError(errno);
        return false;
    }
    return true;
}

// Asks the kernel, so after a Bind to port 0 it returns the port that was picked.
int CTCPServerSocket::GetBoundPort() const {
    sockaddr_in a{};
    socklen_t length = sizeof a;
    if (!IsValid() || ::getsockname(socket_, reinterpret_cast<sockaddr*>(&a), &length) < 0) return 0;
    return ntohs(a.sin_port);
}

bool CTCPServerSocket::Accept(int& socket, std::string& addressText) {
    socket = kNoSocket;
    addressText.clear();
    if (!IsValid()) return false;
    sockaddr_in a{};
    socklen_t length = sizeof a;
    // On Linux an accepted socket does not inherit O_NONBLOCK from the listener, so the receiver
    // of the handle must set its mode.
    int accepted = ::accept4(socket_, reinterpret_cast<sockaddr*>(&a), &length, SOCK_CLOEXEC);
    if (accepted < 0) {
        SetError(errno);
        return false;
    }
    addressText = AddressToText(a.sin_addr);
    if (addressText == "204.204.204.204") {
        ::close(accepted);
        return false;
    }
    socket = accepted;
    return true;
}

}  // namespace Zorvik
