#include "zorvik/net/NetPacket.h"

#include "zorvik/base/ErrorCodes.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/base/ErrorText.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWire.h"
#include "zorvik/net/PacketList.h"

namespace Zorvik {

CNetPacket::CNetPacket(std::shared_ptr<CNetContext> connection, int32_t frameNumber) {
    Renew(std::move(connection), frameNumber);
}

CNetPacket::~CNetPacket() { Release(); }

void CNetPacket::Renew(std::shared_ptr<CNetContext> connection, int32_t frameNumber) {
    Release();
    Connection_ = std::move(connection);
    Socket_ = Connection_ ? Connection_->GetSocket() : CSocket::kNoSocket;
    FrameNumber_ = frameNumber;
    ClientIP_.clear();
    Request_.Reset();
    RequestPart2_.clear();
    RequestPart3_.clear();
    ArrivalTime_ = std::time(nullptr);
    ArrivalTick_ = CSocket::Tick();
    Status_.store(PacketStatus::New);
    Answer_.Reset();
    AnswerPart2_.clear();
    AnswerPart3_.clear();
    ActorId.store(-1);
    WriterId.store(-1);
    Owner_ = nullptr;
    Held_.store(false);
    HeldBy_ = {};
    Frame_.clear();
    Position_ = {};
    InList_ = false;
    Queued_ = false;
    QueuedAs_ = PacketStatus::New;
    Deferred_ = false;
    Running_ = false;
    Pipelined_ = false;
    if (Connection_) Connection_->AnswerOpened();
}

void CNetPacket::Release() {
    if (Connection_ && Running_) {
        --Connection_->Running;
        Connection_->EndRun(Pipelined_);
    }
    Running_ = false;
    Pipelined_ = false;
    Pipelined_ = false;
    if (Connection_) Connection_->AnswerClosed();
    Connection_.reset();
}

size_t CNetPacket::Footprint() const {
    return Request_.Footprint() + Answer_.Footprint() + ClientIP_.capacity() + RequestPart2_.capacity() +
           RequestPart3_.capacity() + AnswerPart2_.capacity() + AnswerPart3_.capacity() + Frame_.capacity();
}

void CNetPacket::NotifyOwner() {
    if (Held_.load() && HeldBy_ == std::this_thread::get_id()) return;  // DeliverAnswer decides
    const PacketStatus status = Status_.load();
    if (Owner_ != nullptr &&
        (status == PacketStatus::ReplyOK || status == PacketStatus::ReplyError || status == PacketStatus::Discard))
        Owner_->AnswerReady(this);
}

void CNetPacket::SetStatus(PacketStatus status) {
    Status_.store(status);
    NotifyOwner();
}

bool CNetPacket::ChangeStatus(PacketStatus from, PacketStatus to, bool notify) {
    if (!Status_.compare_exchange_strong(from, to)) return false;
    if (notify) NotifyOwner();
    return true;
}

void CNetPacket::SetReplyOK(std::string_view code, std::string_view message) {
    Answer_.SetErrNo(code);
    Answer_.SetErrMsg(message);
    SetStatus(PacketStatus::ReplyOK);
}

void CNetPacket::SetReplyError(std::string_view code, std::string_view message) {
    Answer_.SetErrNo(code);
    Answer_.SetErrMsg(message);
    SetStatus(PacketStatus::ReplyError);
}

std::string CNetPacket::BuildAnswerFrame() {
    std::string frame;
    BuildAnswerFrame(frame);
    return frame;
}

void CNetPacket::BuildAnswerFrame(std::string& frame) {
    Answer_.SetFunNo(Request_.GetFunNo());
    NetWire::BuildFrameInto(frame, FrameNumber_, Answer_, AnswerPart2_, AnswerPart3_);
    if (frame.size() - NetWire::kHeaderSize <= NetWire::kMaxBody) return;
    // No reader takes a frame this large (and its lengths may not even fit
    // their fields): the request is answered with an error instead.
    if (Owner_ != nullptr && Owner_->GetServer() != nullptr)
        Owner_->GetServer()->Log("NetTcpServer", "answer to " + Request_.GetFunNo() + " from " + ClientIP_ + " of " +
                                                     std::to_string(frame.size()) +
                                                     " bytes refused: over the frame limit");
    Answer_.Reset();
    Answer_.SetFunNo(Request_.GetFunNo());
    Answer_.SetErrNo(ErrSpaceLimit.Code);
    Answer_.SetErrMsg(ErrSpaceLimit.Message);
    AnswerPart2_.clear();
    AnswerPart3_.clear();
    NetWire::BuildFrameInto(frame, FrameNumber_, Answer_);
}

int CNetPacket::SendLimit() const {
    if (Owner_ != nullptr && Owner_->GetServer() != nullptr) return Owner_->GetServer()->GetSendTimeLimit();
    return CSocket::kTimeLimitMs;
}

int CNetPacket::SendAnswer() {
    std::string frame = Frame_.empty() ? BuildAnswerFrame() : std::move(Frame_);
    if (!Connection_) return CSocket::kConnectionFailure;
    return Connection_->SendFrame(std::move(frame), SendLimit());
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
        if (Connection_) sent = Connection_->SendFrame(std::move(frame), SendLimit());
    } catch (...) {
        // The packet is discarded all the same; the caller hears false.
        ReportFailure("CNetPacket::SendReplyNow to " + ClientIP_, CurrentExceptionText());
    }
    SetStatus(PacketStatus::Discard);
    return sent > 0;
}

void CNetPacket::HoldAnswer() {
    HeldBy_ = std::this_thread::get_id();
    Held_.store(true);
}

void CNetPacket::DeliverAnswer() {
    Held_.store(false);
    if (Owner_ == nullptr) return;
    const PacketStatus status = Status_.load();
    if (status == PacketStatus::Discard) {
        Owner_->Remove(this);
        return;
    }
    if (status != PacketStatus::ReplyOK && status != PacketStatus::ReplyError) return;  // not answered on this thread
    if (Connection_) {
        // A busy connection leaves the frame built for the writer.
        BuildAnswerFrame(Frame_);
        if (Connection_->TrySendFrame(Frame_, SendLimit()) != CNetContext::TrySend::Busy) {
            // Sent (or the connection has failed): at most once, as a writer would.
            Owner_->Remove(this);
            return;
        }
    }
    NotifyOwner();
}

}  // namespace Zorvik
