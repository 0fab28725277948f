/*
 * Carries one request and its answer at a time over a TCP connection. Connect turns the host into
 * an IPv4 address and opens a non-blocking socket, waiting for it with poll; Request then writes
 * one numbered frame and reads one frame back into the same body. fd_ holds the connection state:
 * -1 means closed, and a failed exchange sets it back to that, so the caller has to connect again
 * before the next request.
 */
#include "control/ServiceClient.h"

#include "zorvik/net/FrameIo.h"
#include "zorvik/base/Pack.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace Control {
namespace {

bool ResolveIPv4(const std::string& host, in_addr& address, std::string& error) {
    // A dotted address is taken as it stands, without a name lookup.
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) return true;
    addrinfo hints{};
    // Only IPv4 results are asked for, which is why ai_addr may be read as a sockaddr_in below.
    // The first one found is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (rc != 0 || !found) {
        error = "getaddrinfo: " + std::string(gai_strerror(rc));
        return false;
    }
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

}  // namespace

CServiceClient::~CServiceClient() { Close(); }

bool CServiceClient::Connect(const std::string& host, int port, int timeLimitMs) {
    if (fd_ >= 0) return true;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    // The port is tested before the host, so a bad one starts no lookup. htons above works on 16
    // bits, where 65537 would become 1, so the test looks at port itself.
    if (port <= 0 || port > 65535 || !ResolveIPv4(host, peer.sin_addr, error_)) {
        if (port <= 0 || port > 65535) error_ = "connect: bad port";
        return false;
    }
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error_ = std::string("socket: ") + std::strerror(errno);
        return false;
    }
    int rc = connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    // A non-blocking connect usually reports EINPROGRESS and finishes later. The socket becomes
    // writable on success and on failure alike, so SO_ERROR has to tell the two apart.
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd watch{fd, POLLOUT, 0};
        rc = poll(&watch, 1, timeLimitMs);
        int soError = 0;
        socklen_t length = sizeof soError;
        if (rc == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) == 0 && soError == 0)
            rc = 0;
        else {
            // poll returning 0 means the time ran out. Otherwise the socket's own error comes
            // before errno, so the message below names the cause.
            errno = rc == 0 ? ETIMEDOUT : (soError ? soError : errno);
            rc = -1;
        }
    }
    if (rc != 0) {
        error_ = std::string("connect: ") + std::strerror(errno);
        close(fd);
        return false;
    }
    int on = 1;
    // Without this, small segments could be held back until earlier data is acknowledged, which
    // would delay short requests.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    fd_ = fd;
    return true;
}

void CServiceClient::Close() {
    if (fd_ >= 0) close(fd_);
    // With -1 a second Close does nothing, so the failure paths and the destructor may both call
    // it. The old number may soon belong to another file.
    fd_ = -1;
}

int CServiceClient::Request(Zorvik::CPack& body, int timeLimitMs) {
    if (fd_ < 0) {
        error_ = "Request: not connected";
        return -2;
    }
    auto start = std::chrono::steady_clock::now();
    std::chrono::milliseconds limit(timeLimitMs);
    std::string text;
    body.GetText(text);
    // Runs from 1 to 99999999 and then starts again at 1, so 0 is not used.
    number_ = number_ >= 99999999 ? 1 : number_ + 1;
    Zorvik::SendOutcome sent =
        Zorvik::WriteFrame(fd_, number_, text, {}, {}, limit, Zorvik::NumberCut::KeepFirst, &error_);
    if (sent == Zorvik::SendOutcome::ConnectionFailed) {
        Close();
        return -2;
    }
    if (sent == Zorvik::SendOutcome::CutShort) {
        error_ = "WriteFrame: cut short";
        Close();
        return 0;
    }
    // Sending and reading share one limit: when sending took 300 of 10000 ms, 9700 are left for
    // the answer.
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(limit - (std::chrono::steady_clock::now() - start));
    // A used-up limit would otherwise reach ReadFrame as zero or a negative time.
    if (left.count() < 1) left = std::chrono::milliseconds(1);
    Zorvik::Frame frame;
    Zorvik::FrameLimits limits;
    limits.HeaderTime = left;
    limits.BodyTime = left;
    if (Zorvik::ReadFrame(fd_, frame, limits, left, &error_) != Zorvik::ReadOutcome::Frame) {
        if (error_.empty()) error_ = "ReadFrame: no answer";
        Close();
        return 0;
    }
    // Reached only with a complete frame, so after -2 or 0 the body still holds the request.
    body.LoadFromText(frame.Body);
    return 1;
}

}  // namespace Control
