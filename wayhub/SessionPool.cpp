/*
 * Keeps two records for one port: the live sessions under mutex_ and their threads under
 * threadsMutex_. Quitting only sets a flag, so StopAll returns before the sessions have ended. An
 * ending thread cannot join itself, so it moves its handle from running_ to retired_ for another
 * thread to join.
 */
#include "wayhub/SessionPool.h"

#include "wayhub/Session.h"

namespace wayhub {

CSessionPool::CSessionPool() = default;

CSessionPool::~CSessionPool() {
    StopAll();
    WaitForSessionThreads();
}

std::int32_t CSessionPool::Add(CSession* session) {
    std::lock_guard lock(mutex_);
    const std::int32_t id = nextId_++;
    table_.emplace(id, session);
    return id;
}

void CSessionPool::Remove(std::int32_t id) {
    std::lock_guard lock(mutex_);
    table_.erase(id);
}

bool CSessionPool::IsFull() {
    std::lock_guard lock(mutex_);
    return table_.size() >= kLimit;
}

int CSessionPool::QuitSilent() {
    const auto grace = std::chrono::milliseconds(silentGrace_.load());
    const auto now = std::chrono::steady_clock::now();
    int told = 0;
    // A session's destructor has to wait for this lock in Remove, so the pointers in the table
    // stay valid during the loop.
    std::lock_guard lock(mutex_);
    for (auto& [id, session] : table_) {
        if (!session->IsSilentSince(now - grace)) continue;
        session->Quit();
        ++told;
    }
    return told;
}

void CSessionPool::StopAll() {
    std::lock_guard lock(mutex_);
    for (auto& [id, session] : table_) session->Quit();
    table_.clear();
}

void CSessionPool::StartThread(std::int32_t id, std::function<void()> body) {
    // Held while the handle is stored, so RetireThread always finds it.
    std::lock_guard lock(threadsMutex_);
    running_.emplace(id, std::thread(std::move(body)));
}

void CSessionPool::RetireThread(std::int32_t id) {
    std::lock_guard lock(threadsMutex_);
    auto it = running_.find(id);
    if (it == running_.end()) return;
    retired_.push_back(std::move(it->second));
    running_.erase(it);
    threadsEnded_.notify_all();
}

void CSessionPool::JoinRetiredThreads() {
    std::vector<std::thread> retired;
    {
        std::lock_guard lock(threadsMutex_);
        // Swapped out so that the joins run without the lock and other sessions can retire
        // meanwhile.
        retired.swap(retired_);
    }
    for (auto& thread : retired) thread.join();
}

void CSessionPool::WaitForSessionThreads() {
    {
        std::unique_lock lock(threadsMutex_);
        threadsEnded_.wait(lock, [this] { return running_.empty(); });
    }
    // A thread may still be returning from RetireThread when running_ becomes empty; the join
    // waits for that too.
    JoinRetiredThreads();
}

}  // namespace wayhub
