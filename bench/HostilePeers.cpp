#include "HostilePeers.h"

#include "zorvik/net/NetWire.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>

namespace Bench {

int OpenNonReader(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A small receive window: the server's answers pile up on its side.
    int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

long StatusKiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            long kib = 0;
            status >> kib;
            return kib;
        }
    return 0;
}

}  // namespace

long ResidentKiB() { return StatusKiB("VmRSS:"); }
long PeakResidentKiB() { return StatusKiB("VmHWM:"); }

CHostilePeers::CHostilePeers(int port, int slow, int nonReaders, const Zorvik::CPack& request) : Port_(port) {
    Zorvik::CPack copy = request;
    Request_ = Zorvik::NetWire::BuildFrame(1, copy);
    Slow_ = Request_;
    Threads_.emplace_back([this, slow] { Trickle(slow); });
    for (int i = 0; i < nonReaders; ++i) Threads_.emplace_back([this] { Flood(); });
}

CHostilePeers::~CHostilePeers() {
    Done_ = true;
    for (auto& thread : Threads_) thread.join();
}

// One thread drives every slow sender: one byte each, once a second.
void CHostilePeers::Trickle(int count) {
    std::vector<int> fds(count, -1);
    std::vector<size_t> sent(count, 0);
    while (!Done_) {
        for (int i = 0; i < count; ++i) {
            if (fds[i] < 0) {
                fds[i] = OpenNonReader(Port_);
                sent[i] = 0;
            }
            if (fds[i] < 0) continue;
            char byte = Slow_[sent[i] % Slow_.size()];
            if (::send(fds[i], &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
                ::close(fds[i]);
                fds[i] = -1;
                ++Closed_;
                continue;
            }
            ++sent[i];
        }
        for (int waited = 0; waited < 1000 && !Done_; waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
}

// Sends whole requests as long as the server takes them; never reads.
void CHostilePeers::Flood() {
    int fd = -1;
    size_t offset = 0;
    while (!Done_) {
        if (fd < 0) {
            fd = OpenNonReader(Port_);
            offset = 0;
        }
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        ssize_t put = (p.revents & (POLLERR | POLLHUP))
                          ? -1
                          : ::send(fd, Request_.data() + offset, Request_.size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (put < 0) {
            ::close(fd);
            fd = -1;
            ++Closed_;
            continue;
        }
        offset = (offset + static_cast<size_t>(put)) % Request_.size();
    }
    if (fd >= 0) ::close(fd);
}

}  // namespace Bench
