/*
 * Gives a non-blocking socket sends and receives that end within a time limit. Each call notes its
 * start, tries the system call, and polls for the time left when the socket is not ready. Hard
 * errors and the peer's close go through the virtual Close, so derived state is reset too; a
 * time-out leaves the socket open.
 */
#include "client/lib/ZorvikTCPSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Client::Lib {
namespace {

int Remaining(uint64_t start, int ms) {
    // Signed, so a passed limit gives 0: start 1000 and ms 500 leave 300 at tick 1200 and 0 at
    // 1600.
    int64_t left = int64_t(start) + ms - int64_t(TickCount());
    return left > 0 ? int(left) : 0;
}

}  // namespace

TZorvikTCPSocket::TZorvikTCPSocket() {
    if (Reopen()) {
        SetRecvBufferSize(kBufferSize);
        SetSendBufferSize(kBufferSize);
    }
}

bool TZorvikTCPSocket::Reopen() {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd == -1) {
        SetError("socket", errno);
        return false;
    }
    Adopt(fd);
    SetNonBlocking(true);
    return true;
}

int TZorvikTCPSocket::Wait(short events, int ms) {
    if (!IsOpen()) return 0;
    pollfd p{Handle(), events, 0};
    int rc;
    do {
        // A negative time would make poll wait without end. After a signal the wait starts over
        // with the full ms.
        rc = ::poll(&p, 1, std::max(ms, 0));
    } while (rc == -1 && errno == EINTR);
    return rc > 0 ? p.revents : 0;
}

void TZorvikTCPSocket::WaitReadable(int ms) { Wait(POLLIN, ms); }
void TZorvikTCPSocket::WaitWritable(int ms) { Wait(POLLOUT, ms); }
void TZorvikTCPSocket::WaitConnect(int ms) { Wait(POLLOUT, ms); }

int TZorvikTCPSocket::SendBuffer(const char* data, size_t length, int ms) {
    if (!IsOpen()) return kClosed;
    uint64_t start = TickCount();
    size_t sent = 0;
    while (sent < length) {
        size_t piece = std::min(length - sent, size_t(kChunk));
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
        // that would end the process.
        ssize_t n = ::send(Handle(), data + sent, piece, MSG_NOSIGNAL);
        if (n > 0) {
            sent += size_t(n);
        } else if (n == -1 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            WaitWritable(Remaining(start, ms));
        } else {
            SetError("send", n == 0 ? EPIPE : errno);
            Close();
            return kError;
        }
        // Checked after the attempt, so even with ms 0 one piece is tried.
        if (sent < length && Remaining(start, ms) == 0) break;
    }
    if (sent > 0) lastSendTick_ = TickCount();
    return int(sent);
}

int TZorvikTCPSocket::SendLine(const std::string& text, int ms) {
    std::string line = text + "\r\n";
    return SendBuffer(line.data(), line.size(), ms);
}

int TZorvikTCPSocket::Recv(char* dest, size_t size, int ms) {
    if (!IsOpen()) return kClosed;
    // Tries first, waits once, tries again. Size must be above 0, because a zero-length recv
    // returns 0, which reads as the peer's close.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ssize_t n = ::recv(Handle(), dest, size, 0);
        if (n > 0) {
            lastRecvTick_ = TickCount();
            return int(n);
        }
        if (n == 0) {
            lastError_ = "recv: connection closed by the peer";
            Close();
            return 0;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            SetError("recv", errno);
            Close();
            return kError;
        }
        if (attempt == 0) WaitReadable(ms);
    }
    return kNothing;
}

int TZorvikTCPSocket::RecvBuffer(std::string& text, size_t size, int ms) {
    text.clear();
    if (!IsOpen()) return kClosed;
    uint64_t start = TickCount();
    char buffer[kChunk];
    while (text.size() < size) {
        // Never asks for more than is missing, so bytes of the next message stay in the socket:
        // 10000 bytes take at most 8192, then the rest.
        int n = Recv(buffer, std::min(size - text.size(), sizeof buffer), Remaining(start, ms));
        if (n > 0)
            text.append(buffer, size_t(n));
        else if (n != kNothing)
            break;  // peer closed or failed: the socket is closed
        if (text.size() < size && Remaining(start, ms) == 0) break;
    }
    return int(text.size());
}

int TZorvikTCPSocket::RecvLine(std::string& text, int ms, size_t maxBytes) {
    text.clear();
    if (!IsOpen()) return kClosed;
    uint64_t start = TickCount();
    char c;
    while (!(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) &&
           (maxBytes == 0 || text.size() < maxBytes)) {
        // Read byte by byte, since there is no buffer to keep what follows the CR LF.
        int n = Recv(&c, 1, Remaining(start, ms));
        if (n == 1)
            text.push_back(c);
        else if (n != kNothing)
            break;
        if (Remaining(start, ms) == 0) break;
    }
    return int(text.size());
}

}  // namespace Client::Lib
