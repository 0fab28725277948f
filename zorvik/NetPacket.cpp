/*
 * Carries one request and its answer between the reader, the code that answers and the connection.
 * Whoever answers fills Answer_ and sets a final status, which calls the owner on the same thread.
 * The frame is built only when it is sent, under the request's own frame number and function
 * number.
 */
#include "zorvik/NetPacket.h"

#include "zorvik/NetContext.h"
#include "zorvik/NetTrace.h"
#include "zorvik/NetWire.h"
#include "zorvik/PacketList.h"

namespace Zorvik {

CNetPacket::CNetPacket(std::shared_ptr<CNetContext> connection, int32_t frameNumber)
    : Connection_(std::move(connection)),
      Socket_(Connection_ ? Connection_->GetSocket() : CSocket::kNoSocket),
      FrameNumber_(frameNumber),
      ArrivalTime_(std::time(nullptr)) {
    localtime_r(&ArrivalTime_, &ArrivalLocalTime_);
    Request_.Reset();
    Answer_.Reset();
}

CNetPacket::~CNetPacket() = default;

void CNetPacket::NotifyOwner() {
    int status = Status_.load();
    // Other statuses are intermediate steps and pass silently.
    if (Owner_ != nullptr && (status == kReplyOK || status == kReplyError || status == kDiscard))
        Owner_->AnswerReady(this);
}

void CNetPacket::SetStatus(int status) {
    Status_.store(status);
    NotifyOwner();
}

bool CNetPacket::ChangeStatus(int from, int to, bool notify) {
    if (!Status_.compare_exchange_strong(from, to)) return false;
    if (notify) NotifyOwner();
    return true;
}

// The answer must be filled in before the status is set, since SetStatus may call the owner at
// once.
void CNetPacket::SetReplyOK(std::string_view code, std::string_view message) {
    Answer_.SetErrNo(code);
    Answer_.SetErrMsg(message);
    SetStatus(kReplyOK);
}

void CNetPacket::SetReplyError(std::string_view code, std::string_view message) {
    Answer_.SetErrNo(code);
    Answer_.SetErrMsg(message);
    SetStatus(kReplyError);
}

std::string CNetPacket::BuildAnswerFrame() {
    Answer_.SetFunNo(Request_.GetFunNo());
    return NetWire::BuildFrame(FrameNumber_, Answer_, AnswerPart2_, AnswerPart3_);
}

int CNetPacket::SendAnswer() {
    std::string frame = BuildAnswerFrame();
    if (!Connection_) return CSocket::kConnectionFailure;
    return Connection_->SendFrame(frame);
}

bool CNetPacket::SendReplyNow() {
    int sent = CSocket::kConnectionFailure;
    try {
        std::string frame = BuildAnswerFrame();
        if (NetTrace::IsOn()) {
            std::string text;
            Answer_.GetText(text);
            NetTrace::Line("返回报文：\n" + frame.substr(0, NetWire::kHeaderSize) + "\n" + text);
        }
        if (Connection_) sent = Connection_->SendFrame(frame);
    } catch (...) {
    }
    // Reached even when building or tracing the frame threw, so the owner still hears that the
    // packet is done; sent then keeps its failure value and the result is false.
    SetStatus(kDiscard);
    return sent > 0;
}

}  // namespace Zorvik
