#pragma once
// Waiting on a condition with a deadline, for tests of threaded code and of
// other programs. Test thread only.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace Marlune::Test {

// Checks pred until it holds or timeout passes; true when it held. Between
// checks it runs idle (letting a window system's events run, for one) or,
// without one, sleeps a moment.
bool WaitUntil(const std::function<bool()>& pred, std::chrono::milliseconds timeout = std::chrono::seconds(10),
               const std::function<void()>& idle = {});

// A gate a test opens to let a blocked thread go on. Any thread.
class Gate {
public:
    void Open();
    // Blocks until Open.
    void Pass();

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;  // guarded by mutex_
};

}  // namespace Marlune::Test
