/*
 * Keeps a connection's state, sending and wake-ups consistent between the threads that share it.
 * The state is a lone atomic, while SendLock_ covers writing and the shut-down flag, and
 * WakeupLock_ covers only the pointer to the worker's wake-up object. Closing is a request: the
 * state changes first and the worker is woken afterwards, so it finds the new state when it looks.
 */
#include "zorvik/NetContext.h"

#include "zorvik/NetWakeup.h"

#include <sys/socket.h>

namespace Zorvik {

CNetContext::CNetContext(int socket, std::string peerIP)
    : CSocket(socket), PeerIP_(std::move(peerIP)), ConnectTime_(std::time(nullptr)) {
    localtime_r(&ConnectTime_, &ConnectLocalTime_);
}

CNetContext::~CNetContext() { Close(); }

void CNetContext::SetState(int state) {
    int current = State_.load();
    // A failed exchange reloads current, so a close made by another thread in between ends the
    // loop instead of being overwritten.
    while (current != kClosed && !State_.compare_exchange_weak(current, state)) {
    }
}

bool CNetContext::ChangeState(int from, int to) {
    if (from == kClosed) return false;
    return State_.compare_exchange_strong(from, to);
}

int CNetContext::GetState() const { return State_.load(); }

void CNetContext::RequestClose() {
    SetState(kCloseRequested);
    WakeWorker();
}

void CNetContext::Shutdown(bool bothWays) {
    std::lock_guard<std::mutex> hold(SendLock_);
    if (!IsValid()) return;
    ::shutdown(Socket_, bothWays ? SHUT_RDWR : SHUT_RD);
    if (bothWays) ShutDown_ = true;
}

bool CNetContext::IsShutDown() const {
    std::lock_guard<std::mutex> hold(SendLock_);
    return ShutDown_;
}

int CNetContext::SendFrame(const std::string& frame, int limitMs) {
    std::lock_guard<std::mutex> hold(SendLock_);
    if (ShutDown_ || !IsValid()) return kConnectionFailure;
    int sent = SendAllOn(Socket_, frame.data(), frame.size(), limitMs);
    if (sent != static_cast<int>(frame.size())) {
        ::shutdown(Socket_, SHUT_RDWR);
        // Shutdown() would take SendLock_ again, and a std::mutex held by this thread must not be
        // locked twice, so its steps are done here directly.
        ShutDown_ = true;
        SetState(kCloseRequested);
        WakeWorker();
    }
    return sent;
}

int CNetContext::Receive(size_t n, std::string& out, int limitMs) {
    Touch();
    return RecvExactOn(Socket_, n, out, limitMs);
}

void CNetContext::SetWakeup(std::shared_ptr<CNetWakeup> wakeup) {
    std::lock_guard<std::mutex> hold(WakeupLock_);
    Wakeup_ = std::move(wakeup);
}

void CNetContext::WakeWorker() {
    std::shared_ptr<CNetWakeup> wakeup;
    {
        // The copy keeps the wake-up object alive if SetWakeup replaces it meanwhile, and lets
        // Signal run without the lock.
        std::lock_guard<std::mutex> hold(WakeupLock_);
        wakeup = Wakeup_;
    }
    if (wakeup) wakeup->Signal();
}

}  // namespace Zorvik

namespace Zorvik {

void CNetContext::WatchAgain() {
    std::shared_ptr<CNetWakeup> wakeup;
    {
        std::lock_guard<std::mutex> hold(WakeupLock_);
        wakeup = Wakeup_;
    }
    if (wakeup && IsValid()) wakeup->Rearm(Socket_, this);
}

}  // namespace Zorvik
