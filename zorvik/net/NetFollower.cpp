#include "zorvik/net/NetFollower.h"

#include "zorvik/base/ErrorText.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetIntake.h"
#include "zorvik/net/NetNudge.h"
#include "zorvik/net/NetServerCore.h"

#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace Zorvik {
CNetFollower::CNetFollower(CNetTCPServer& server, std::shared_ptr<CNetContext> context)
    : server_(CNetServerCore::Of(server)), context_(std::move(context)) {}

CNetFollower::~CNetFollower() {
    if (held_) GiveBack(0);
}

bool CNetFollower::Hold() {
    if (held_) return true;
    if (!context_ || !context_->ChangeState(CNetContext::State::Idle, CNetContext::State::Reading)) return false;
    held_ = true;
    // Looked at only once taken: until then the worker may be reading it.
    // A request of it still unanswered comes first: its answer goes out
    // before anything read after it is run.
    if (context_->IsHeld() || context_->HasPartialFrame() || context_->PendingAnswers() > 0) {
        GiveBack(0);
        return false;
    }
    return true;
}

// Idle and watched again: what arrived meanwhile is reported to the worker
// at once.
void CNetFollower::GiveBack(int result) {
    held_ = false;
    NetIntake::Finish(context_, result);
}

CNetFollower::Look CNetFollower::LookOnce(CNetPacket*& packet) {
    packet = nullptr;
    NetIntake::Taken taken;
    try {
        taken = NetIntake::ReadWaiting(server_, context_, &packet);
    } catch (...) {
        // As the worker does: the connection goes back to it, idle.
        ReportFailure("CNetFollower: ReadWaiting from " + context_->GetPeerIP(), CurrentExceptionText());
        GiveBack(0);
        return packet != nullptr ? Look::Frame : Look::Stop;
    }
    if (taken == NetIntake::Taken::Failed) GiveBack(CSocket::kConnectionFailure);
    // Run even when the connection is to close: it was read.
    if (packet != nullptr) return Look::Frame;
    // Nothing yet, and not held at its send bound: this thread waits on.
    if (taken == NetIntake::Taken::Nothing && !context_->IsHeld()) return Look::Nothing;
    // A frame partly there, the peer's close or the send bound: the worker
    // (and a reader) take it from here.
    return Look::Stop;
}

CNetPacket* CNetFollower::Next(std::chrono::microseconds spin, std::chrono::microseconds watch,
                               const std::function<bool()>& otherWork, CNetNudge* nudge) {
    if (!Hold()) return nullptr;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        CNetPacket* packet = nullptr;
        switch (LookOnce(packet)) {
            case Look::Frame:
                return packet;
            case Look::Stop:
                if (held_) GiveBack(0);
                return nullptr;
            case Look::Nothing:
                break;
        }
        const auto waited = Clock::now() - start;
        if (otherWork() || waited >= watch) break;
        if (waited < spin) {
            for (int i = 0; i < 32; ++i) __builtin_ia32_pause();
            continue;
        }
        // Asleep until the frame comes, the watch ends or a nudge says that
        // work waits.
        pollfd watched[2] = {{context_->GetSocket(), POLLIN | POLLRDHUP, 0}, {nudge ? nudge->Fd() : -1, POLLIN, 0}};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(watch - waited);
        const int timeout = static_cast<int>(std::min<int64_t>(left.count(), INT_MAX));
        if (::poll(watched, 2, timeout) > 0 && (watched[1].revents & POLLIN)) nudge->Drain();
    }
    GiveBack(0);
    return nullptr;
}

}  // namespace Zorvik
