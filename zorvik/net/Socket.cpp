/*
 * Moves exact byte counts over one TCP/IPv4 descriptor within a time limit. RecvExact and SendAll
 * stamp the activity tick, run the static loops RecvExactOn and SendAllOn on the bare handle, and
 * close the socket when the loop reports kConnectionFailure. Each loop tries the transfer first
 * and polls only when the kernel has no data or no room. A short count therefore means the time
 * ran out; the socket stays open and the caller decides whether the stream is still usable.
 */
#include "zorvik/net/Socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace Zorvik {

namespace {

using Clock = std::chrono::steady_clock;

// A passed deadline gives 0, because poll takes a negative timeout as an endless wait. Fractions
// are cut: with 0.4 ms left the result is 0 and poll returns at once.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Waits until the socket is ready for `events` or the deadline passes.
// Returns false only when poll itself failed.
bool WaitReady(int socket, short events, Clock::time_point deadline) {
    pollfd p{socket, events, 0};
    for (;;) {
        int r = ::poll(&p, 1, MsLeft(deadline));
        // A timeout (0) also counts as true: the caller retries its transfer and checks the
        // deadline itself. POLLERR and POLLHUP arrive here too, and the retried call then reports
        // the actual error.
        if (r >= 0) return true;
        // After a signal the next round computes the time left anew, so interruptions do not
        // stretch the deadline.
        if (errno != EINTR) return false;
    }
}

}  // namespace

CSocket::CSocket() : lastActivity_(Tick()) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    if (socket_ < 0) {
        lastError_ = errno;
        socket_ = kNoSocket;
        return;
    }
    SetLingerReset();
}

CSocket::CSocket(int socket) : lastActivity_(Tick()) { Adopt(socket); }

CSocket::~CSocket() { Close(); }

// Takes ownership of the handle. It does not close one already held, so the object must be empty
// when this is called. Any negative value becomes kNoSocket, the only value IsValid treats as no
// socket.
void CSocket::Adopt(int socket) {
    socket_ = socket < 0 ? kNoSocket : socket;
    if (IsValid()) SetLingerReset();
}

void CSocket::Close() {
    if (!IsValid()) return;
    // The handle is gone after close() whatever it reports on Linux.
    ::close(socket_);
    // Makes a second Close, such as the destructor's, do nothing; otherwise it could close an
    // unrelated descriptor that was given the same number.
    socket_ = kNoSocket;
}

bool CSocket::SetNonBlocking() {
    if (!IsValid()) return false;
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is changed.
    int flags = ::fcntl(socket_, F_GETFL, 0);
    if (flags < 0 || ::fcntl(socket_, F_SETFL, flags | O_NONBLOCK) < 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

bool CSocket::SetBlocking() {
    if (!IsValid()) return false;
    int flags = ::fcntl(socket_, F_GETFL, 0);
    if (flags < 0 || ::fcntl(socket_, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

bool CSocket::SetFlag(int level, int option) {
    int on = 1;
    if (!IsValid() || ::setsockopt(socket_, level, option, &on, sizeof on) < 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

bool CSocket::SetReuseAddr() { return SetFlag(SOL_SOCKET, SO_REUSEADDR); }

bool CSocket::SetKeepAlive() {
    if (!IsValid()) return false;
    int on = 1, idleSeconds = 5, intervalSeconds = 5;
    // The chain stops at the first failure, so a false result can leave the earlier options
    // switched on.
    if (::setsockopt(socket_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) < 0 ||
        ::setsockopt(socket_, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds) < 0 ||
        ::setsockopt(socket_, IPPROTO_TCP, TCP_KEEPINTVL, &intervalSeconds, sizeof intervalSeconds) < 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

bool CSocket::SetNoDelay() { return SetFlag(IPPROTO_TCP, TCP_NODELAY); }

bool CSocket::SetLingerReset() {
    // Linger on with a time of 0 is the pair that turns close() into a reset.
    linger l{1, 0};
    if (!IsValid() || ::setsockopt(socket_, SOL_SOCKET, SO_LINGER, &l, sizeof l) < 0) {
        lastError_ = errno;
        return false;
    }
    return true;
}

int CSocket::RecvExact(size_t n, std::string& out, int limitMs) {
    if (!IsValid()) return kConnectionFailure;
    // Stamped before a byte moves, so an exchange that times out counts as activity too.
    Touch();
    int r = RecvExactOn(socket_, n, out, limitMs);
    if (r == kConnectionFailure) Close();
    return r;
}

int CSocket::SendAll(const char* data, size_t n, int limitMs) {
    if (!IsValid()) return kConnectionFailure;
    Touch();
    int r = SendAllOn(socket_, data, n, limitMs);
    if (r == kConnectionFailure) Close();
    return r;
}

int CSocket::RecvExactOn(int socket, size_t n, std::string& out, int limitMs) {
    out.clear();
    if (socket < 0) return kConnectionFailure;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    char buffer[kChunk];
    while (out.size() < n) {
        // Never asks for more than is missing, so bytes of the next frame stay in the kernel. For
        // n = 100000 the first call asks for 65536 bytes and, if all of them come, the second for
        // 34464.
        size_t want = std::min(n - out.size(), kChunk);
        ssize_t got = ::recv(socket, buffer, want, MSG_DONTWAIT);
        if (got > 0) {
            out.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got == 0) return kConnectionFailure;  // the peer's orderly close
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return kConnectionFailure;
        // Tested only once nothing is waiting, so a limit of 0 still collects what has already
        // arrived.
        if (Clock::now() >= deadline) break;
        if (!WaitReady(socket, POLLIN, deadline)) return kConnectionFailure;
    }
    return static_cast<int>(out.size());
}

int CSocket::SendAllOn(int socket, const char* data, size_t n, int limitMs) {
    if (socket < 0) return kConnectionFailure;
    const auto deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    size_t sent = 0;
    while (sent < n) {
        size_t want = std::min(n - sent, kChunk);
        // MSG_NOSIGNAL: a peer that has gone must not end the process.
        ssize_t put = ::send(socket, data + sent, want, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put > 0) {
            sent += static_cast<size_t>(put);
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return kConnectionFailure;
        if (Clock::now() >= deadline) break;
        if (!WaitReady(socket, POLLOUT, deadline)) return kConnectionFailure;
    }
    return static_cast<int>(sent);
}

std::string CSocket::AddressToText(const in_addr& address) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

uint32_t CSocket::Tick() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    // Wraps after 2^32 ms, about 49.7 days. Unsigned subtraction still gives the right age across
    // the wrap: 5 - 4294967290 is 11.
    return static_cast<uint32_t>(ms);
}

}  // namespace Zorvik
