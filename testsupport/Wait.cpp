#include "testsupport/Wait.h"

#include <thread>

namespace Marlune::Test {

bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout,
               const std::function<void()>& idle) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        // One last look after the deadline: the condition may have come true
        // while this thread was not scheduled.
        if (std::chrono::steady_clock::now() >= deadline) return pred();
        if (idle)
            idle();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void Gate::Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    cv_.notify_all();
}

void Gate::Pass() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return open_; });
}

}  // namespace Marlune::Test
