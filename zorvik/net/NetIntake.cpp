#include "zorvik/net/NetIntake.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetServerCore.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWire.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace Zorvik::NetIntake {
namespace {

// Bytes one read takes at most, so garbage streaming in fast does not keep
// the thread for ever.
constexpr size_t kReadBudget = 1u << 20;

// A body kept by the connection's reader for its next frame; a bigger one
// is freed.
constexpr size_t kKeptBody = 16 * 1024;

// The frame stays in the reader; its body is copied into a packet that an
// earlier request left, so the request path allocates nothing.
void QueueFrame(CNetServerCore& server, const std::shared_ptr<CNetContext>& context, Frame& frame, CNetPacket** taken) {
    if (NetTrace::IsOn()) NetTrace::Line("Normal XML: \n" + frame.Body);
    std::unique_ptr<CNetPacket> packet = server.Packets().NewPacket(context, static_cast<int32_t>(frame.Number));
    packet->SetClientIP(context->GetPeerIP());
    packet->GetRequest().LoadFromText(frame.Body);
    packet->SetRequestFunNoBytes(frame.FunNoBytes);
    if (frame.Body.capacity() > kKeptBody) {
        frame.Body.clear();
        frame.Body.shrink_to_fit();
    }
    packet->GetRequestPart2().swap(frame.Part2);
    packet->GetRequestPart3().swap(frame.Part3);
    if (taken == nullptr) {
        server.QueueRequest(std::move(packet));
        return;
    }
    // Taken by the reading thread: in the list, but never handed out.
    *taken = server.Packets().PushTaken(std::move(packet));
}

// Feeds what was received to the connection's frame reader. Every frame
// it completes is queued: the first to `taken` when given, the others for
// the request handler. The number of frames, or kConnectionFailure when the
// stream is out of step for good.
int FeedFrames(CNetServerCore& server, const std::shared_ptr<CNetContext>& context, CFrameReader& incoming,
               std::string_view input, CFrameReader::Clock::time_point now, CNetPacket** taken) {
    int frames = 0;
    for (;;) {
        switch (incoming.Feed(input, now)) {
            case CFrameReader::Event::NeedMore:
                return frames;
            case CFrameReader::Event::FrameReady:
                QueueFrame(server, context, incoming.ReadyFrame(), frames == 0 ? taken : nullptr);
                ++frames;
                if (input.empty()) return frames;
                break;
            case CFrameReader::Event::Fatal:
                return CSocket::kConnectionFailure;
            case CFrameReader::Event::Drop:
                // Incomplete in time: the stream is out of step for good.
                if (incoming.Expired()) return CSocket::kConnectionFailure;
                break;
            case CFrameReader::Event::SkipBlock:
                break;
        }
    }
}

CFrameReader& IncomingOf(CNetServerCore& server, const std::shared_ptr<CNetContext>& context) {
    const std::chrono::milliseconds limit(server.GetReadTimeLimit());
    return context->Incoming(FrameLimits{limit, limit, NetWire::kMaxBody});
}

}  // namespace

int ReadFrame(CNetServerCore& server, const std::shared_ptr<CNetContext>& context, std::string& buffer) {
    if (!context) return 0;
    // As much waiting as it may: not read again until it drains.
    if (context->AtSendBound() && context->Hold()) return 0;
    CFrameReader& incoming = IncomingOf(server, context);

    int result = 0;
    bool peerClosed = false;
    size_t budget = kReadBudget;
    while (result == 0 && budget > 0) {
        const auto now = CFrameReader::Clock::now();
        // Never more than the frame still needs: the next frame's bytes stay
        // in the socket, which reports them again once the connection is idle.
        size_t want = static_cast<size_t>(std::min<uint64_t>(incoming.Wanted(), CSocket::kChunk));
        buffer.resize(std::max<size_t>(want, 1));
        ssize_t got = ::recv(context->GetSocket(), buffer.data(), want, MSG_DONTWAIT);
        if (got == 0) {
            // The peer's close, which its worker sees: a frame it left
            // partly sent can never be completed. Dropping it frees
            // `incoming`, so nothing below may look at it again.
            context->DropPartialFrame();
            peerClosed = true;
            break;
        }
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            return CSocket::kConnectionFailure;
        }
        budget -= std::min(budget, static_cast<size_t>(got));
        const int frames = FeedFrames(server, context, incoming,
                                      std::string_view(buffer.data(), static_cast<size_t>(got)), now, nullptr);
        if (frames == CSocket::kConnectionFailure) return frames;
        if (frames > 0) result = 1;
    }
    context->SetReadDeadline(peerClosed ? std::nullopt : incoming.Deadline());
    if (buffer.capacity() > CSocket::kChunk) std::string().swap(buffer);
    return result;
}

Taken ReadWaiting(CNetServerCore& server, const std::shared_ptr<CNetContext>& context, CNetPacket** taken,
                  bool* drained) {
    if (drained != nullptr) *drained = false;
    if (context->HasPartialFrame()) return Taken::Partial;
    // As much waiting as it may: not read again until it drains.
    if (context->AtSendBound() && context->Hold()) return Taken::Nothing;
    char buffer[kWaitingBytes];
    ssize_t got;
    do {
        got = ::recv(context->GetSocket(), buffer, sizeof buffer, MSG_DONTWAIT);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return Taken::PeerClosed;
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return Taken::Failed;
    if (drained != nullptr) *drained = got < static_cast<ssize_t>(sizeof buffer);
    if (got < 0) return Taken::Nothing;
    CFrameReader& incoming = IncomingOf(server, context);
    const int frames = FeedFrames(server, context, incoming, std::string_view(buffer, static_cast<size_t>(got)),
                                  CFrameReader::Clock::now(), taken);
    context->SetReadDeadline(incoming.Deadline());
    if (frames == CSocket::kConnectionFailure) return Taken::Failed;
    if (context->HasPartialFrame()) return Taken::Partial;
    return frames > 0 ? Taken::Frames : Taken::Nothing;
}

// The connection is let go before its state changes, so that it can be
// handed out again the moment it turns readable.
void Finish(const std::shared_ptr<CNetContext>& context, int result, bool drained) {
    context->ReaderId = -1;
    context->Taken = false;
    if (result == CSocket::kConnectionFailure) {
        context->RequestClose();
    } else if (context->ChangeState(CNetContext::State::Reading, CNetContext::State::Idle)) {
        context->WatchAgain(drained);
    }
}

}  // namespace Zorvik::NetIntake
