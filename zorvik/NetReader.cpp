#include "zorvik/NetReader.h"

#include "zorvik/NetContext.h"
#include "zorvik/NetPacket.h"
#include "zorvik/NetReaderPool.h"
#include "zorvik/NetTCPServer.h"
#include "zorvik/NetTrace.h"
#include "zorvik/NetWire.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>

namespace Zorvik {

CNetReader::CNetReader(CNetReaderPool* pool, int index) : Pool_(pool) {
    SetIndex(index);
    // A reader runs its job as soon as it is resumed, never after a pause.
    SetInterval(0);
}

CNetReader::~CNetReader() { Stop(); }

void CNetReader::Unpark() { Signal_.Post(); }

void CNetReader::Run() {
    do {
        std::shared_ptr<CNetContext> context = std::move(Context_);
        Context_.reset();
        if (!context) continue;
        if (context->GetState() == CNetContext::kReading && context->ReaderId == Index()) {
            const bool trace = NetTrace::IsOn();
            if (trace) NetTrace::Line("Read Thread " + std::to_string(Index()) + " Start-------->>>>\n");
            int result = 0;
            try {
                result = ReadFrame(context);
            } catch (...) {
                result = 0;
            }
            Finish(context, result);
            if (trace) NetTrace::Line("Read Thread " + std::to_string(Index()) + " End-------->>>>\n");
        } else {
            context->ReaderId = -1;
            context->Taken = false;
        }
    } while (Pool_->NextJob(this));
}

// The connection is let go before its state changes, so that it can be
// handed out again the moment it turns readable.
void CNetReader::Finish(const std::shared_ptr<CNetContext>& context, int result) {
    context->ReaderId = -1;
    context->Taken = false;
    if (result == CSocket::kConnectionFailure) {
        context->RequestClose();
    } else if (context->ChangeState(CNetContext::kReading, CNetContext::kIdle)) {
        context->WatchAgain();
    }
}

// Reads what has arrived, up to the end of one frame, into the connection's
// frame reader; a frame still arriving stays there and the reader goes on.
int CNetReader::ReadFrame(const std::shared_ptr<CNetContext>& context) {
    CNetTCPServer* server = Pool_->GetServer();
    if (!context || server == nullptr) return 0;
    // As much waiting as it may: not read again until it drains.
    if (context->AtSendBound() && context->Hold()) return 0;
    const std::chrono::milliseconds limit(server->GetReadTimeLimit());
    CFrameReader& incoming = context->Incoming(FrameLimits{limit, limit, NetWire::kMaxBody});

    int result = 0;
    std::string& buffer = Buffer_;
    // Garbage streaming in fast does not keep the reader for ever.
    size_t budget = kReadBudget;
    while (result == 0 && budget > 0) {
        const auto now = CFrameReader::Clock::now();
        // Never more than the frame still needs: the next frame's bytes stay
        // in the socket, which reports them again once the connection is idle.
        size_t want = static_cast<size_t>(std::min<uint64_t>(incoming.Wanted(), CSocket::kChunk));
        buffer.resize(std::max<size_t>(want, 1));
        ssize_t got = ::recv(context->GetSocket(), buffer.data(), want, MSG_DONTWAIT);
        if (got == 0) break;  // the peer's close; its worker sees it
        if (got < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) break;
            return CSocket::kConnectionFailure;
        }
        budget -= std::min(budget, static_cast<size_t>(got));
        std::string_view input(buffer.data(), static_cast<size_t>(got));
        for (bool more = true; more;) {
            switch (incoming.Feed(input, now)) {
                case CFrameReader::Event::NeedMore:
                    more = false;
                    break;
                case CFrameReader::Event::FrameReady:
                    QueueFrame(context, incoming.TakeFrame());
                    result = 1;
                    more = false;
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
    context->SetReadDeadline(incoming.Deadline());
    if (buffer.capacity() > CSocket::kChunk) std::string().swap(buffer);
    return result;
}

void CNetReader::QueueFrame(const std::shared_ptr<CNetContext>& context, Frame frame) {
    if (NetTrace::IsOn()) NetTrace::Line("Normal XML: \n" + frame.Body);
    auto* packet = new CNetPacket(context, static_cast<int32_t>(frame.Number));
    packet->SetClientIP(context->GetPeerIP());
    packet->GetRequest().LoadFromText(frame.Body);
    packet->GetRequestPart2() = std::move(frame.Part2);
    packet->GetRequestPart3() = std::move(frame.Part3);
    Pool_->GetServer()->QueueRequest(packet);
}

}  // namespace Zorvik
