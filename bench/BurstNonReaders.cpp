/*
 * Keeps connections open that send a burst and leave the answers unread, while a sampler thread
 * tracks peak memory. The threads share only atomics; setting done_ ends them, and the destructor
 * joins them.
 */
#include "BurstNonReaders.h"

#include "HostilePeers.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace Bench {
CBurstNonReaders::CBurstNonReaders(int port, int count, std::string burst) : port_(port), burst_(std::move(burst)) {
    peak_ = ResidentKiB();
    threads_.emplace_back([this] { Sample(); });
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Run(); });
}

CBurstNonReaders::~CBurstNonReaders() {
    done_ = true;
    for (auto& thread : threads_) thread.join();
}

void CBurstNonReaders::Sample() {
    while (!done_) {
        const long now = ResidentKiB();
        long peak = peak_.load();
        while (now > peak && !peak_.compare_exchange_weak(peak, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Sends the burst, then waits (reading nothing) until the server closes the
// connection, and starts over.
void CBurstNonReaders::Run() {
    while (!done_) {
        int fd = OpenNonReader(port_);
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (::send(fd, burst_.data(), burst_.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(burst_.size())) ++bursts_;
        bool closed = false;
        while (!done_ && !closed) {
            // POLLIN is left out because unread answers would trigger it at once; POLLRDHUP
            // reports the server's close without reading. The 50 ms limit lets the loop notice
            // done_ even when the server keeps the connection open.
            pollfd p{fd, POLLRDHUP, 0};
            closed = ::poll(&p, 1, 50) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
        }
        if (closed) ++closed_;
        ::close(fd);
    }
}

}  // namespace Bench
