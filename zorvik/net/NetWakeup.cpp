/*
 * Wraps one epoll set, so that a single wait covers both the connections and the wake-up signal.
 * The pointer stored with each descriptor comes back in its report and tells them apart.
 */
#include "zorvik/net/NetWakeup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace Zorvik {

namespace {
constexpr uint32_t kArmed = EPOLLIN | EPOLLRDHUP | EPOLLET;
}

CNetWakeup::CNetWakeup() : poll_(::epoll_create1(EPOLL_CLOEXEC)) {
    if (poll_ >= 0 && signal_.Fd() >= 0) {
        epoll_event e{};
        // Level-triggered, unlike the connections: the signal is reported by each wait until Drain
        // clears it.
        e.events = EPOLLIN;
        e.data.ptr = nullptr;
        ::epoll_ctl(poll_, EPOLL_CTL_ADD, signal_.Fd(), &e);
    }
}

CNetWakeup::~CNetWakeup() {
    if (poll_ >= 0) ::close(poll_);
}

bool CNetWakeup::Watch(int socket, void* context) {
    epoll_event e{};
    e.events = kArmed;
    e.data.ptr = context;
    return ::epoll_ctl(poll_, EPOLL_CTL_ADD, socket, &e) == 0;
}

bool CNetWakeup::Rearm(int socket, void* context, uint32_t events) {
    epoll_event e{};
    e.events = events | EPOLLET;
    e.data.ptr = context;
    // Modifying the entry makes epoll check readiness afresh, so data whose edge was already
    // reported is reported again.
    return ::epoll_ctl(poll_, EPOLL_CTL_MOD, socket, &e) == 0;
}

void CNetWakeup::Forget(int socket) { ::epoll_ctl(poll_, EPOLL_CTL_DEL, socket, nullptr); }

int CNetWakeup::Wait(epoll_event* events, int max, int timeoutMs) {
    int n;
    do {
        // A retry after EINTR starts with the full timeout again, so the wait can exceed
        // timeoutMs.
        n = ::epoll_wait(poll_, events, max, timeoutMs);
    } while (n < 0 && errno == EINTR);
    return n;
}

}  // namespace Zorvik
