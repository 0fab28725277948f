#include "zorvik/net/NetFollower.h"

#include "zorvik/base/ErrorText.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetIntake.h"
#include "zorvik/net/NetWorker.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace Zorvik {
namespace {
constexpr int64_t kLookMs = 10;
}

CNetFollower::CNetFollower(CNetTCPServer& server, std::shared_ptr<CNetContext> context)
    : Server_(server), Context_(std::move(context)) {}

CNetFollower::~CNetFollower() {
    if (Held_) GiveBack(0);
}

bool CNetFollower::Hold() {
    if (Held_) return true;
    if (!Context_ || !Context_->ChangeState(CNetContext::State::Idle, CNetContext::State::Reading)) return false;
    Held_ = true;
    // Looked at only once taken: until then the worker may be reading it.
    if (Context_->IsHeld() || Context_->HasPartialFrame()) {
        GiveBack(0);
        return false;
    }
    return true;
}

// Idle and watched again: what arrived meanwhile is reported to the worker
// at once.
void CNetFollower::GiveBack(int result) {
    Held_ = false;
    NetIntake::Finish(Context_, result);
}

CNetFollower::Look CNetFollower::LookOnce(CNetPacket*& packet) {
    char peeked[CNetWorker::kPeekBytes];
    ssize_t got = ::recv(Context_->GetSocket(), peeked, sizeof peeked, MSG_PEEK | MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Look::Nothing;
    // The peer's close or a failure: the worker sees it once it watches.
    if (got <= 0) return Look::Stop;
    const size_t whole = NetIntake::WholeFrameWaiting(*Context_, peeked, static_cast<size_t>(got));
    if (whole == 0) return Look::Stop;
    int result = 0;
    try {
        result = NetIntake::ReadFrame(Server_, Context_, Buffer_, whole, &packet);
    } catch (...) {
        ReportFailure("CNetFollower: ReadFrame from " + Context_->GetPeerIP(), CurrentExceptionText());
        result = 0;
    }
    if (result == 1 && packet != nullptr) return Look::Frame;
    packet = nullptr;
    GiveBack(result);
    return Look::Stop;
}

CNetPacket* CNetFollower::Next(std::chrono::microseconds spin, std::chrono::microseconds watch,
                               const std::function<bool()>& otherWork) {
    if (!Hold()) return nullptr;
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        CNetPacket* packet = nullptr;
        switch (LookOnce(packet)) {
            case Look::Frame:
                return packet;
            case Look::Stop:
                if (Held_) GiveBack(0);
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
        // Asleep until the frame comes or the watch ends; other work is
        // looked for at least every kLookMs.
        pollfd socket{Context_->GetSocket(), POLLIN | POLLRDHUP, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(watch - waited);
        ::poll(&socket, 1, static_cast<int>(std::min<int64_t>(left.count(), kLookMs)));
    }
    GiveBack(0);
    return nullptr;
}

}  // namespace Zorvik
