/*
 * Runs queued jobs one at a time on a thread that the first Post starts and Stop joins. Jobs run
 * with lock_ released, so they can post further jobs and ask Stopping. After Stop the worker can
 * be used again: the next Post starts a new thread.
 */
#include "plugins/sim/CSimWorker.h"

namespace Plugins::Sim {

CSimWorker::~CSimWorker() { Stop(); }

void CSimWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(lock_);
        if (stopping_) return;
        jobs_.push_back(std::move(job));
        if (!running_) {
            // Set under the lock, so two posts at once cannot start two threads.
            running_ = true;
            thread_ = std::thread([this] { Loop(); });
        }
    }
    changed_.notify_all();
}

void CSimWorker::Stop() {
    {
        std::lock_guard lock(lock_);
        stopping_ = true;
        jobs_.clear();
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(lock_);
    // Cleared only after the join: Post would otherwise assign to a thread that is still joinable,
    // which ends the process.
    running_ = false;
    stopping_ = false;
}

bool CSimWorker::Stopping() const {
    std::lock_guard lock(lock_);
    return stopping_;
}

void CSimWorker::Loop() {
    std::unique_lock lock(lock_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace Plugins::Sim
