/*
 * Puts a server under peers that send too slowly or do not read, and reads this process's memory
 * figures. One thread trickles single bytes over all the slow connections, while each non-reader
 * has a thread of its own that pushes requests for as long as the socket accepts them. Both
 * reconnect after a failed send and count it in closed_. The threads check done_ between short
 * waits, so the destructor can join them soon.
 */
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

// Scans the file word by word and returns the number after the key: "VmRSS: 5120 kB" gives 5120. A
// missing key or an unreadable file gives 0.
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

CHostilePeers::CHostilePeers(int port, int slow, int nonReaders, const Zorvik::CPack& request) : port_(port) {
    Zorvik::CPack copy = request;
    request_ = Zorvik::NetWire::BuildFrame(1, copy);
    slow_ = request_;
    threads_.emplace_back([this, slow] { Trickle(slow); });
    for (int i = 0; i < nonReaders; ++i) threads_.emplace_back([this] { Flood(); });
}

CHostilePeers::~CHostilePeers() {
    done_ = true;
    for (auto& thread : threads_) thread.join();
}

// One thread drives every slow sender: one byte each, once a second.
void CHostilePeers::Trickle(int count) {
    std::vector<int> fds(count, -1);
    std::vector<size_t> sent(count, 0);
    while (!done_) {
        for (int i = 0; i < count; ++i) {
            // -1 marks a slot without a connection; if connecting fails, the slot is tried again
            // in the next round, about a second later.
            if (fds[i] < 0) {
                fds[i] = OpenNonReader(port_);
                sent[i] = 0;
            }
            if (fds[i] < 0) continue;
            // The remainder starts the frame again after its last byte: with a 300-byte frame,
            // send number 300 (counted from 0) is byte 0.
            char byte = slow_[sent[i] % slow_.size()];
            if (::send(fds[i], &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
                ::close(fds[i]);
                fds[i] = -1;
                ++closed_;
                continue;
            }
            ++sent[i];
        }
        // The second is slept in 50 ms slices so that done_ is noticed early.
        for (int waited = 0; waited < 1000 && !done_; waited += 50)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    for (int fd : fds)
        if (fd >= 0) ::close(fd);
}

// Sends whole requests as long as the server takes them; never reads.
void CHostilePeers::Flood() {
    int fd = -1;
    size_t offset = 0;
    while (!done_) {
        if (fd < 0) {
            fd = OpenNonReader(port_);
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
                          : ::send(fd, request_.data() + offset, request_.size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (put < 0) {
            ::close(fd);
            fd = -1;
            ++closed_;
            continue;
        }
        // A send may stop inside a request, and the next one continues there: in a 100-byte
        // request, offset 70 plus 30 sent wraps to 0, the start of a new request.
        offset = (offset + static_cast<size_t>(put)) % request_.size();
    }
    if (fd >= 0) ::close(fd);
}

}  // namespace Bench
