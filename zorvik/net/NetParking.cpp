#include "zorvik/net/NetParking.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <ctime>

namespace Zorvik {
namespace {

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "the futex word is a plain int");

int* Word(std::atomic<int>& value) { return reinterpret_cast<int*>(&value); }

}  // namespace

// The count is raised before the sleepers are looked at, and a sleeper is
// counted before the kernel looks at the count: a post either finds the
// sleeper to wake, or the sleeper finds the post.
void CNetParking::Post() {
    posted_.fetch_add(1);
    if (sleepers_.load() > 0) ::syscall(SYS_futex, Word(posted_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

bool CNetParking::TryTake() {
    int posted = posted_.load();
    while (posted > 0)
        if (posted_.compare_exchange_weak(posted, posted - 1)) return true;
    return false;
}

void CNetParking::Sleep(int timeoutMs) {
    timespec limit{};
    if (timeoutMs >= 0) {
        limit.tv_sec = timeoutMs / 1000;
        limit.tv_nsec = static_cast<long>(timeoutMs % 1000) * 1000000L;
    }
    sleepers_.fetch_add(1);
    // Returns at once when the count is no longer 0.
    ::syscall(SYS_futex, Word(posted_), FUTEX_WAIT_PRIVATE, 0, timeoutMs >= 0 ? &limit : nullptr, nullptr, 0);
    sleepers_.fetch_sub(1);
}

void CNetParking::Wait() {
    while (!TryTake()) Sleep(-1);
}

bool CNetParking::WaitFor(int ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        if (TryTake()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        Sleep(static_cast<int>(left < INT_MAX ? left : INT_MAX));
    }
}

}  // namespace Zorvik
