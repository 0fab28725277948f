/*
 * Exchanges numbered frames over the client's own socket, or sends them one way through a bound
 * connection object. Send and Request both use SendFrame, which takes the next number; Request
 * then reads header and body in turn until a frame with that number arrives. Any incomplete
 * exchange ends in Fail, since after a partly moved frame nobody knows where the next one starts.
 */
#include "zorvik/net/TCPClient.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWire.h"
#include "zorvik/base/Pack.h"

#include <chrono>
#include <string>

namespace Zorvik {

CTCPClient::CTCPClient() : CTCPSocket(false) {}

CTCPClient::CTCPClient(bool create) : CTCPSocket(create) {}

std::unique_ptr<CTCPClient> CTCPClient::CreateWithSocket() { return std::unique_ptr<CTCPClient>(new CTCPClient(true)); }

CTCPClient::~CTCPClient() {
    if (connection_) connection_->RequestClose();
}

void CTCPClient::Bind(std::shared_ptr<CNetContext> connection) {
    // Gives up the client's own socket. A connection bound earlier is only released here, not
    // asked to close.
    Disconnect();
    connection_ = std::move(connection);
}

int CTCPClient::GetSocketNumber() const { return connection_ ? connection_->GetSocket() : GetSocket(); }

void CTCPClient::Fail() {
    if (connection_)
        connection_->RequestClose();
    else
        Disconnect();
}

int CTCPClient::SendFrame(CPack& body, int32_t& number) {
    number = ++counter_;
    std::string frame = NetWire::BuildFrame(number, body);
    // Request compares this value with the number parsed from the answer's header, so it must be
    // the number as the frame carries it, not the bare counter.
    number = NetWire::WrittenNumber(number);
    int sent;
    if (connection_) {
        // A connection the server has closed takes nothing more, even when
        // only the peer's side went (answers still owed to it go out).
        if (connection_->GetState() == CNetContext::State::Closed) return kConnectionFailure;
        sent = connection_->SendFrame(frame, timeLimit_);
    } else {
        sent = IsConnected() ? SendAll(frame.data(), frame.size(), timeLimit_) : kConnectionFailure;
    }
    if (sent == kConnectionFailure) return kConnectionFailure;
    return sent == static_cast<int>(frame.size()) ? 1 : 0;
}

int CTCPClient::Send(CPack& body) {
    idle_ = false;
    int32_t number;
    int result = SendFrame(body, number);
    if (result != 1) Fail();
    idle_ = true;
    return result;
}

int CTCPClient::Receive(size_t n, std::string& out, std::chrono::steady_clock::time_point deadline) {
    out.clear();
    while (out.size() < n && !IsCancelled()) {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        // At 0 the read below is a last look at bytes already waiting. With 120 ms left and a
        // cancel flag attached, the waits are 50, 50 and about 20 ms, then that last look.
        int leftMs = left > 0 ? static_cast<int>(left) : 0;
        std::string part;
        if (RecvExact(n - out.size(), part, SliceMs(leftMs)) == kConnectionFailure) return kConnectionFailure;
        out += part;
        if (leftMs == 0) break;  // the time is up
    }
    return static_cast<int>(out.size());
}

int CTCPClient::Request(CPack& body) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeLimit_);
    idle_ = false;
    int32_t number;
    // A bound client cannot wait for answers: it gets kConnectionFailure with nothing sent, and
    // Fail asks the connection to close.
    int result = connection_ ? kConnectionFailure : SendFrame(body, number);
    if (result != 1) {
        Fail();
        idle_ = true;
        return result;
    }
    body.Reset();
    for (;;) {
        if (Clock::now() > deadline || IsCancelled()) break;
        std::string bytes;
        int got = Receive(NetWire::kHeaderSize, bytes, deadline);
        if (got == kConnectionFailure) break;
        if (got > 0) NetTrace::Line("\n 接受 _Line = " + bytes);
        // Cut short: the stream is out of step (and the time is up).
        if (got < static_cast<int>(NetWire::kHeaderSize)) break;
        FrameHeader header;
        if (!NetWire::ParseHeader(bytes, header)) continue;  // skip 64 bytes
        ++answersReceived_;
        // Checked before the body is read, so a length announced by the peer cannot make Receive
        // gather more than kMaxBody bytes.
        if (header.BodySize() > NetWire::kMaxBody) break;
        std::string rest;
        got = Receive(static_cast<size_t>(header.BodySize()), rest, deadline);
        if (got < 0 || static_cast<uint64_t>(got) != header.BodySize()) break;
        // An answer to an earlier request that came too late: not ours.
        if (header.Number != number) continue;
        NetWire::LoadBody(body, rest);
        idle_ = true;
        return 1;
    }
    // Every break above ends here with 0, even when the connection was lost while waiting;
    // kConnectionFailure is returned only for the send.
    Fail();
    idle_ = true;
    return 0;
}

}  // namespace Zorvik
