/*
 * Makes a connection within a time limit on a non-blocking socket, or keeps the present one if the
 * peer still holds it. Connect resolves the host, opens a fresh socket, starts the connection and
 * waits for its outcome. Close also clears connected_, including when a failed send or receive
 * closes the socket.
 */
#include "client/lib/ZorvikTCPClientSocket.h"

#include "client/lib/ZorvikWithNetUtility.h"
#include "client/lib/ZorvikWithStringUtility.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

namespace Client::Lib {

void TZorvikTCPClientSocket::Close() {
    TZorvikTCPSocket::Close();
    connected_ = false;
}

bool TZorvikTCPClientSocket::StillAlive() {
    pollfd p{Handle(), POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return true;
    if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
    char c;
    // An orderly close shows up as readable with 0 bytes. Peeking leaves a real byte in place for
    // the next receive.
    ssize_t n = ::recv(Handle(), &c, 1, MSG_PEEK);
    // Unread data (a late answer) is fine; an orderly close or an error is not.
    return n > 0 || (n == -1 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

bool TZorvikTCPClientSocket::Connect(const std::string& host, int port, int seconds) {
    if (connected_ && IsOpen()) {
        if (StillAlive()) return true;
        lastError_ = "connect: the previous connection was closed by the peer";
    }
    std::string ip = host;
    // The name lookup blocks and is not counted in seconds, which limits just the wait for the
    // connection.
    if (!IsIPAddress(ip) && !HostToIP(host, ip)) {
        lastError_ = "getaddrinfo " + host + ": no address";
        Close();
        return false;
    }
    Close();
    if (!Reopen()) return false;
    // Requests sent one after the other leave at once instead of waiting for
    // the acknowledgement of the previous one (only slower without).
    const int on = 1;
    ::setsockopt(Handle(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(uint16_t(port));
    std::string trimmed = ip.substr(ip.find_first_not_of(' '));
    trimmed = trimmed.substr(0, trimmed.find(' '));
    if (inet_pton(AF_INET, trimmed.c_str(), &addr.sin_addr) != 1) {
        lastError_ = "inet_pton " + ip + ": not an address";
        return false;
    }
    std::string target = trimmed + ":" + std::to_string(port);
    if (::connect(Handle(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        connected_ = true;
        return true;
    }
    if (errno != EINPROGRESS && errno != EINTR) {
        SetError("connect " + target, errno);
        Close();
        return false;
    }
    WaitConnect(seconds * 1000);
    int err = 0;
    socklen_t len = sizeof err;
    pollfd p{Handle(), POLLOUT, 0};
    // WaitConnect returns no result, so a poll without waiting tells whether the attempt has
    // ended; if not, time ran out.
    if (::poll(&p, 1, 0) != 1) {
        SetError("connect " + target, ETIMEDOUT);
        Close();
        return false;
    }
    // A refused connection also ends the wait, so being writable proves nothing until SO_ERROR
    // reads 0.
    if (getsockopt(Handle(), SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0) {
        SetError("connect " + target, err != 0 ? err : errno);
        Close();
        return false;
    }
    connected_ = true;
    return true;
}

}  // namespace Client::Lib
