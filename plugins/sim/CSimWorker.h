#pragma once
// The simulated device's slow work (searches that first make recordings,
// downloads, quick pictures), done one job after the other on its own
// thread, so that commands return at once.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Plugins::Sim {

class CSimWorker {
public:
    CSimWorker() = default;
    ~CSimWorker();
    CSimWorker(const CSimWorker&) = delete;
    CSimWorker& operator=(const CSimWorker&) = delete;

    // Any thread: queues a job; the thread starts with the first one.
    void Post(std::function<void()> job);
    // Any thread but the worker's: drops queued jobs, waits for the running one.
    void Stop();
    // Any thread: true from Stop on; long jobs look at it between steps.
    bool Stopping() const;

private:
    void Loop();

    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    std::thread thread_;
    bool running_ = false;
    bool stopping_ = false;
};

}  // namespace Plugins::Sim
