#include "SessionPool.h"

#include "Session.h"

namespace wayhub {

CSessionPool::CSessionPool() = default;

CSessionPool::~CSessionPool() {
    StopAll();
    WaitForSessionThreads();
}

std::int32_t CSessionPool::Add(CSession* session) {
    std::lock_guard lock(m_mutex);
    const std::int32_t id = m_nextId++;
    m_table.emplace(id, session);
    return id;
}

void CSessionPool::Remove(std::int32_t id) {
    std::lock_guard lock(m_mutex);
    m_table.erase(id);
}

bool CSessionPool::IsFull() {
    std::lock_guard lock(m_mutex);
    return m_table.size() >= kLimit;
}

int CSessionPool::QuitSilent() {
    const auto grace = std::chrono::milliseconds(m_silentGrace.load());
    const auto now = std::chrono::steady_clock::now();
    int told = 0;
    std::lock_guard lock(m_mutex);
    for (auto& [id, session] : m_table) {
        if (!session->IsSilentSince(now - grace)) continue;
        session->Quit();
        ++told;
    }
    return told;
}

void CSessionPool::StopAll() {
    std::lock_guard lock(m_mutex);
    for (auto& [id, session] : m_table) session->Quit();
    m_table.clear();
}

void CSessionPool::StartThread(std::int32_t id, std::function<void()> body) {
    // Held while the handle is stored, so RetireThread always finds it.
    std::lock_guard lock(m_threadsMutex);
    m_running.emplace(id, std::thread(std::move(body)));
}

void CSessionPool::RetireThread(std::int32_t id) {
    std::lock_guard lock(m_threadsMutex);
    auto it = m_running.find(id);
    if (it == m_running.end()) return;
    m_retired.push_back(std::move(it->second));
    m_running.erase(it);
    m_threadsEnded.notify_all();
}

void CSessionPool::JoinRetiredThreads() {
    std::vector<std::thread> retired;
    {
        std::lock_guard lock(m_threadsMutex);
        retired.swap(m_retired);
    }
    for (auto& thread : retired) thread.join();
}

void CSessionPool::WaitForSessionThreads() {
    {
        std::unique_lock lock(m_threadsMutex);
        m_threadsEnded.wait(lock, [this] { return m_running.empty(); });
    }
    JoinRetiredThreads();
}

}  // namespace wayhub
