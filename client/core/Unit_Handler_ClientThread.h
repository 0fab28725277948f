#pragma once
// The client's worker thread: created suspended, started by Resume, then one
// Step at a time with a pause between steps (shortened by tests). Stop asks
// the loop to end, wakes it from its pause and waits for it. A Step that
// throws is caught; the loop goes on.
//
// Resume, Stop, Wake: any thread but the worker's own. Step: the worker.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Client {

class TClientThread {
public:
    explicit TClientThread(int intervalMs) : intervalMs_(intervalMs) {}
    virtual ~TClientThread();
    TClientThread(const TClientThread&) = delete;
    TClientThread& operator=(const TClientThread&) = delete;

    void Resume();
    void Stop();
    // Ends the current pause at once.
    void Wake();
    bool Running() const { return thread_.joinable(); }
    void SetInterval(int ms) { intervalMs_ = ms; }
    // Steps done so far (tests wait on it).
    long long Steps() const { return steps_.load(); }

protected:
    virtual void Step() = 0;
    // Called on the caller's thread inside Stop, before it waits (closes sockets).
    virtual void BeforeStop() {}
    bool Stopping() const { return stopping_.load(); }

private:
    void Loop();

    std::atomic<int> intervalMs_;
    std::atomic<bool> stopping_{false};
    std::atomic<long long> steps_{0};
    std::mutex lock_;
    std::condition_variable wake_;
    bool woken_ = false;  // guarded by lock_
    std::thread thread_;
};

}  // namespace Client
