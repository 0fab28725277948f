/*
 * Sends numbered frames over one connection and pairs each request with its answer. Exchange sends
 * through SendFrame, then has ReadFrame read whole frames until the number just sent comes back;
 * between short waits the calling thread's pump runs. A request that breaks or times out ends in
 * Fail, which closes the socket so that no half-read or late frame is left for the next one.
 */
#include "client/lib/ZorvikTCPClient.h"

#include "client/lib/ZorvikListLock.h"

#include "platform/TextCodec.h"
#include "zorvik/net/Frame.h"

#include <poll.h>

#include <algorithm>

namespace Client::Lib {
namespace {

thread_local std::function<void()> t_pump;

// How long one wait lasts before the message pump runs again.
constexpr int kPumpSliceMs = 10;

void RunPump() { TZorvikTCPClient::PumpMessages(); }

// Stops at 0 because the ticks are unsigned: subtracting past the deadline would wrap round.
int MsLeft(uint64_t deadline) {
    uint64_t now = TickCount();
    return now >= deadline ? 0 : int(deadline - now);
}

}  // namespace

void TZorvikTCPClient::SetMessagePump(std::function<void()> pump) { t_pump = std::move(pump); }

void TZorvikTCPClient::PumpMessages() {
    if (t_pump && !TZorvikListLock::HeldByThisThread()) t_pump();
}

bool TZorvikTCPClient::TryClaim() {
    bool expected = false;
    return claimed_.compare_exchange_strong(expected, true);
}

void TZorvikTCPClient::Release() { claimed_.store(false); }

void TZorvikTCPClient::Fail(const std::string& why) {
    // The socket code records its own error before it closes, so on a closed socket that text is
    // kept. The test must come before Close, which makes IsOpen false.
    if (lastError_.empty() || IsOpen()) lastError_ = why;
    Close();
}

bool TZorvikTCPClient::SendFrame(TZorvikPack& pack, std::string_view attachment, int seconds) {
    lastError_.clear();
    ++sendSeq_;
    // The sequence goes out modulo 100000000, so 100000007 is sent as 7; Exchange must look for
    // the answer with the same modulo.
    std::string frame =
        Zorvik::EncodeFrame(int64_t(sendSeq_ % 100000000), pack.GetText(), attachment, {}, Zorvik::NumberCut::KeepLast);
    int sent = SendBuffer(frame.data(), frame.size(), seconds * 1000);
    if (sent == int(frame.size())) return true;
    // After a partial frame the peer would take the next frame for the missing rest, hence the
    // close.
    if (sent >= 0) Fail("send: the frame did not go out within " + std::to_string(seconds) + " s");
    return false;
}

bool TZorvikTCPClient::Send(TZorvikPack& pack, int seconds) { return SendFrame(pack, {}, seconds); }

bool TZorvikTCPClient::Request(TZorvikPack& pack, int seconds) { return Exchange(pack, nullptr, seconds); }

bool TZorvikTCPClient::RequestEx(TZorvikPack& pack, std::string& attachment, int seconds) {
    return Exchange(pack, &attachment, seconds);
}

bool TZorvikTCPClient::Exchange(TZorvikPack& pack, std::string* attachment, int seconds) {
    // Taken before the send, so sending uses up the wait: of 10 seconds, a send of 3 leaves 7 for
    // the answer.
    uint64_t deadline = TickCount() + uint64_t(seconds) * 1000;
    if (!SendFrame(pack, attachment ? std::string_view(*attachment) : std::string_view(), seconds)) return false;
    pack.Clear();
    Answer answer;
    ReadResult result = ReadFrame(answer, int64_t(sendSeq_ % 100000000), deadline, seconds);
    if (result == ReadResult::TimedOut) Fail("recv: no answer within " + std::to_string(seconds) + " s");
    if (result != ReadResult::Frame) return true;  // the frame went out; ErrNo -1 tells that no answer came
    pack.LoadFromText(answer.body);
    if (attachment && !answer.part2.empty()) *attachment = std::move(answer.part2);
    return true;
}

bool TZorvikTCPClient::Receive(TZorvikPack& pack, std::string& attachment, int seconds) {
    uint64_t deadline = TickCount() + uint64_t(seconds) * 1000;
    pack.Clear();
    Answer answer;
    // Number 0 accepts whichever frame comes first. A time-out does not call Fail here, so the
    // connection stays open.
    if (ReadFrame(answer, 0, deadline, seconds) != ReadResult::Frame) return false;
    pack.LoadFromText(answer.body);
    if (!answer.part2.empty()) attachment = std::move(answer.part2);
    return true;
}

TZorvikTCPClient::ReadResult TZorvikTCPClient::ReadFrame(Answer& answer, int64_t wanted, uint64_t deadline,
                                                         int seconds) {
    std::string header;
    std::string body;
    while (IsOpen()) {
        // Wait in short slices so the caller's window messages keep running.
        if (MsLeft(deadline) == 0) return ReadResult::TimedOut;
        if (!(Wait(POLLIN, std::min(MsLeft(deadline), kPumpSliceMs)))) {
            RunPump();
            continue;
        }
        // From here the limit is seconds anew, not the deadline, so a frame that starts just in
        // time can still finish.
        RecvBuffer(header, Zorvik::FrameHeaderSize, seconds * 1000);
        if (header.size() < Zorvik::FrameHeaderSize) {
            Fail(IsOpen() ? "recv: short frame header" : lastError_);
            return ReadResult::Failed;
        }
        Zorvik::FrameHeader parsed;
        if (Zorvik::ParseFrameHeader(header, parsed) != Zorvik::HeaderCheck::Valid)
            continue;  // not a header: skip these 64 bytes
        if (parsed.BodySize() > Zorvik::DefaultMaxFrameBody) {
            Fail("recv: frame body of " + std::to_string(parsed.BodySize()) + " bytes is too large");
            return ReadResult::Failed;
        }
        RecvBuffer(body, size_t(parsed.BodySize()), seconds * 1000);
        if (body.size() < parsed.BodySize()) {
            Fail(IsOpen() ? "recv: short frame body" : lastError_);
            return ReadResult::Failed;
        }
        // The body is already read, so skipping leaves the stream at the next frame's start.
        if (wanted > 0 && parsed.Number != wanted) continue;  // a late answer to an earlier request
        answer.number = parsed.Number;
        // L1 and L2 count received bytes, so the split comes before the conversion. With L1 5 and
        // L2 3, bytes 0 to 4 are text and 5 to 7 the attachment.
        answer.body = Platform::GbToUtf8(std::string_view(body).substr(0, size_t(parsed.L1)));
        answer.part2 = body.substr(size_t(parsed.L1), size_t(parsed.L2));
        return ReadResult::Frame;
    }
    return ReadResult::Failed;
}

}  // namespace Client::Lib
