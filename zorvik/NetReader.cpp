#include "zorvik/NetReader.h"

#include "zorvik/NetContext.h"
#include "zorvik/NetPacket.h"
#include "zorvik/NetReaderPool.h"
#include "zorvik/NetTCPServer.h"
#include "zorvik/NetTrace.h"
#include "zorvik/NetWire.h"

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

int CNetReader::ReadFrame(const std::shared_ptr<CNetContext>& context) {
    using Clock = std::chrono::steady_clock;
    CNetTCPServer* server = Pool_->GetServer();
    if (!context || server == nullptr) return 0;
    const int limit = server->GetReadTimeLimit();
    const auto start = Clock::now();

    NetWire::Header header;
    for (;;) {
        std::string bytes;
        int got = context->Receive(NetWire::kHeaderSize, bytes, limit);
        if (got == CSocket::kConnectionFailure) return CSocket::kConnectionFailure;
        if (got > 0) {
            if (NetTrace::IsOn()) {
                NetTrace::Line("XML Pack Head Message : \n" + bytes);
                NetTrace::Line("_Line Length = " + std::to_string(got));
            }
        }
        if (got == 0) return 0;
        // A header cut short leaves the stream out of step for good.
        if (got < static_cast<int>(NetWire::kHeaderSize)) return CSocket::kConnectionFailure;
        if (NetWire::ParseHeader(bytes, header)) break;
        // Not a header: skip these 64 bytes and try the next ones, for at
        // most the time limit from the start of the read.
        if (Clock::now() - start > std::chrono::milliseconds(limit)) return 0;
    }

    const int64_t total = header.BodySize();
    if (total == 0) return 0;
    if (total < 0 || static_cast<uint64_t>(total) > NetWire::kMaxBody) return CSocket::kConnectionFailure;
    std::string body;
    int got = context->Receive(static_cast<size_t>(total), body, limit);
    if (got == CSocket::kConnectionFailure) return CSocket::kConnectionFailure;
    if (got > 0 && NetTrace::IsOn())
        NetTrace::Line("Normal XML: \n" + body.substr(0, static_cast<size_t>(header.length1)));
    // A body cut short leaves the stream out of step for good.
    if (got < total) return CSocket::kConnectionFailure;

    auto* packet = new CNetPacket(context, header.number);
    packet->SetClientIP(context->GetPeerIP());
    const size_t l1 = static_cast<size_t>(header.length1);
    const size_t l2 = static_cast<size_t>(header.length2);
    NetWire::LoadBody(packet->GetRequest(), std::string_view(body).substr(0, l1));
    if (header.length2 > 0) packet->GetRequestPart2() = body.substr(l1, l2);
    if (header.length3 > 0) packet->GetRequestPart3() = body.substr(l1 + l2);
    server->QueueRequest(packet);
    return 1;
}

}  // namespace Zorvik
