#include "BurstNonReaders.h"

#include "HostilePeers.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace Bench {
CBurstNonReaders::CBurstNonReaders(int port, int count, std::string burst) : Port_(port), Burst_(std::move(burst)) {
    Peak_ = ResidentKiB();
    Threads_.emplace_back([this] { Sample(); });
    for (int i = 0; i < count; ++i) Threads_.emplace_back([this] { Run(); });
}

CBurstNonReaders::~CBurstNonReaders() {
    Done_ = true;
    for (auto& thread : Threads_) thread.join();
}

void CBurstNonReaders::Sample() {
    while (!Done_) {
        const long now = ResidentKiB();
        long peak = Peak_.load();
        while (now > peak && !Peak_.compare_exchange_weak(peak, now)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Sends the burst, then waits (reading nothing) until the server closes the
// connection, and starts over.
void CBurstNonReaders::Run() {
    while (!Done_) {
        int fd = OpenNonReader(Port_);
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (::send(fd, Burst_.data(), Burst_.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Burst_.size())) ++Bursts_;
        bool closed = false;
        while (!Done_ && !closed) {
            pollfd p{fd, POLLRDHUP, 0};
            closed = ::poll(&p, 1, 50) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
        }
        if (closed) ++Closed_;
        ::close(fd);
    }
}

}  // namespace Bench
