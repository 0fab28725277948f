#ifndef WAYHUB_SESSIONPOOL_H
#define WAYHUB_SESSIONPOOL_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace wayhub {

class CSession;

// The live sessions of one port: caps them, serialises the host's callbacks
// and owns the session threads, so that nothing of the library runs any
// more once the pool is gone (the library may be unloaded after that).
class CSessionPool {
public:
    static constexpr std::size_t kLimit = 500;
    static constexpr std::chrono::milliseconds kDefaultSessionLife{20000};
    static constexpr std::chrono::milliseconds kDefaultSilentGrace{3000};

    CSessionPool();
    virtual ~CSessionPool();
    CSessionPool(const CSessionPool&) = delete;
    CSessionPool& operator=(const CSessionPool&) = delete;

    // Accept thread: a new session of this port's kind; it is in the table.
    virtual CSession* MakeSession() = 0;

    // Session construction (accept thread) and destruction (session thread).
    std::int32_t Add(CSession* session);
    void Remove(std::int32_t id);

    // Accept thread.
    bool IsFull();

    // Accept thread, while the pool is full: tells every session that has
    // sent nothing for longer than the silent grace to quit, so that idle
    // connections cannot keep a peer with something to say waiting.
    // Returns how many were told.
    int QuitSilent();

    // Any thread: tells every session in the table to quit and forgets them;
    // they end on their own threads within about a second.
    void StopAll();

    // Accept thread: runs body on a new session thread; throws
    // std::system_error when the thread cannot be started.
    void StartThread(std::int32_t id, std::function<void()> body);
    // Session thread, as its last step.
    void RetireThread(std::int32_t id);
    // Accept thread: joins the threads of sessions that have ended.
    void JoinRetiredThreads();
    // Any thread but a session thread: waits until every session thread
    // has ended.
    void WaitForSessionThreads();

    // Any thread; sessions read it when they start.
    void SetSessionLife(std::chrono::milliseconds life) { sessionLife_ = life.count(); }
    std::chrono::milliseconds SessionLife() const { return std::chrono::milliseconds(sessionLife_.load()); }
    void SetSilentGrace(std::chrono::milliseconds grace) { silentGrace_ = grace.count(); }

protected:
    // Guards the table and every callback into the host.
    std::recursive_mutex mutex_;

private:
    std::map<std::int32_t, CSession*> table_;
    std::int32_t nextId_ = 0;
    std::atomic<std::int64_t> sessionLife_{kDefaultSessionLife.count()};
    std::atomic<std::int64_t> silentGrace_{kDefaultSilentGrace.count()};

    std::mutex threadsMutex_;
    std::condition_variable threadsEnded_;
    std::map<std::int32_t, std::thread> running_;
    std::vector<std::thread> retired_;
};

}  // namespace wayhub

#endif
