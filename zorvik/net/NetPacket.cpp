/*
 * Carries a request from its arrival to the sending of its answer, then can be renewed for
 * another. An answer status is reported to the owner list through NotifyOwner, except on a thread
 * that has called HoldAnswer: there the report waits for DeliverAnswer, which sends the answer
 * itself or makes the report after all. Once the packet has been reported or removed it is no
 * longer the caller's, so those calls come last.
 */
#include "zorvik/net/NetPacket.h"

#include "zorvik/base/ErrorCodes.h"
#include "zorvik/net/NetAnswerCork.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetServerCore.h"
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
    // The previous connection's counts must be settled while connection_ still points to it.
    Release();
    connection_ = std::move(connection);
    socket_ = connection_ ? connection_->GetSocket() : CSocket::kNoSocket;
    frameNumber_ = frameNumber;
    clientIP_.clear();
    request_.Reset();
    requestFunNoBytes_.clear();
    requestPart2_.clear();
    requestPart3_.clear();
    arrivalTime_ = std::time(nullptr);
    arrivalTick_ = CSocket::Tick();
    status_.store(PacketStatus::New);
    answer_.Reset();
    answerPart2_.clear();
    answerPart3_.clear();
    ActorId.store(-1);
    WriterId.store(-1);
    owner_ = nullptr;
    held_.store(false);
    heldBy_ = {};
    frame_.clear();
    position_ = {};
    inList_ = false;
    queued_ = false;
    queuedAs_ = PacketStatus::New;
    deferred_ = false;
    running_ = false;
    pipelined_ = false;
    // Paired with AnswerClosed in Release, once for each request that has a connection.
    if (connection_) connection_->AnswerOpened();
}

// Resetting connection_ at the end makes a second call harmless: the destructor can follow an
// earlier Release without counting anything down twice.
void CNetPacket::Release() {
    if (connection_ && running_) {
        --connection_->Running;
        connection_->EndRun(pipelined_);
    }
    running_ = false;
    pipelined_ = false;
    if (connection_) connection_->AnswerClosed();
    connection_.reset();
}

// Capacities rather than sizes, since a cleared string can still hold its buffer.
size_t CNetPacket::Footprint() const {
    return request_.Footprint() + answer_.Footprint() + clientIP_.capacity() + requestPart2_.capacity() +
           requestPart3_.capacity() + answerPart2_.capacity() + answerPart3_.capacity() + frame_.capacity();
}

void CNetPacket::NotifyOwner() {
    // Only the holding thread is silenced; a status set by another thread is reported at once.
    if (held_.load() && heldBy_ == std::this_thread::get_id()) return;  // DeliverAnswer decides
    const PacketStatus status = status_.load();
    if (owner_ != nullptr &&
        (status == PacketStatus::ReplyOK || status == PacketStatus::ReplyError || status == PacketStatus::Discard))
        owner_->AnswerReady(this);
}

void CNetPacket::SetStatus(PacketStatus status) {
    status_.store(status);
    NotifyOwner();
}

bool CNetPacket::ChangeStatus(PacketStatus from, PacketStatus to, bool notify) {
    // When two threads both try to move a packet on from New, one gets true and the other leaves
    // it alone.
    if (!status_.compare_exchange_strong(from, to)) return false;
    if (notify) NotifyOwner();
    return true;
}

void CNetPacket::SetReplyOK(std::string_view code, std::string_view message) {
    // The answer is filled before the status is set, because a writer may take the packet as soon
    // as it sees the status.
    answer_.SetErrNo(code);
    answer_.SetErrMsg(message);
    SetStatus(PacketStatus::ReplyOK);
}

void CNetPacket::SetReplyError(std::string_view code, std::string_view message) {
    answer_.SetErrNo(code);
    answer_.SetErrMsg(message);
    SetStatus(PacketStatus::ReplyError);
}

std::string CNetPacket::BuildAnswerFrame() {
    std::string frame;
    BuildAnswerFrame(frame);
    return frame;
}

void CNetPacket::BuildAnswerFrame(std::string& frame) {
    answer_.SetFunNo(request_.GetFunNo());
    NetWire::BuildFrameInto(frame, frameNumber_, answer_, answerPart2_, answerPart3_, requestFunNoBytes_);
    // The limit covers what follows the header: a frame of kHeaderSize + kMaxBody bytes passes,
    // one byte more is refused.
    if (frame.size() - NetWire::kHeaderSize <= NetWire::kMaxBody) return;
    // No reader takes a frame this large (and its lengths may not even fit
    // their fields): the request is answered with an error instead.
    if (owner_ != nullptr && owner_->GetServer() != nullptr)
        owner_->GetServer()->Log("NetTcpServer", "answer to " + request_.GetFunNo() + " from " + clientIP_ + " of " +
                                                     std::to_string(frame.size()) +
                                                     " bytes refused: over the frame limit");
    answer_.Reset();
    answer_.SetFunNo(request_.GetFunNo());
    answer_.SetErrNo(ErrSpaceLimit.Code);
    answer_.SetErrMsg(ErrSpaceLimit.Message);
    answerPart2_.clear();
    answerPart3_.clear();
    NetWire::BuildFrameInto(frame, frameNumber_, answer_, {}, {}, requestFunNoBytes_);
}

int CNetPacket::SendLimit() const {
    if (owner_ != nullptr && owner_->GetServer() != nullptr) return owner_->GetServer()->GetSendTimeLimit();
    return CSocket::kTimeLimitMs;
}

int CNetPacket::SendAnswer() {
    // A frame that DeliverAnswer built for a busy connection goes out as it is, without being
    // built again.
    std::string frame = frame_.empty() ? BuildAnswerFrame() : std::move(frame_);
    if (!connection_) return CSocket::kConnectionFailure;
    return connection_->SendFrame(std::move(frame), SendLimit());
}

bool CNetPacket::SendReplyNow() {
    // Stays a failure when building throws or there is no connection, so the result is then false.
    int sent = CSocket::kConnectionFailure;
    try {
        std::string frame = BuildAnswerFrame();
        if (NetTrace::IsOn()) {
            std::string text;
            answer_.GetText(text);
            NetTrace::Line("返回报文：\n" + frame.substr(0, NetWire::kHeaderSize) + "\n" + text);
        }
        if (connection_) sent = connection_->SendFrame(std::move(frame), SendLimit());
    } catch (...) {
        // The packet is discarded all the same; the caller hears false.
        ReportFailure("CNetPacket::SendReplyNow to " + clientIP_, CurrentExceptionText());
    }
    // While the answer is held this only marks the packet, and DeliverAnswer removes it. Otherwise
    // the owner is told at once, and the return reads just the local count.
    SetStatus(PacketStatus::Discard);
    return sent > 0;
}

void CNetPacket::HoldAnswer() {
    // Stored before held_, so a thread that sees held_ true compares itself with the right id.
    heldBy_ = std::this_thread::get_id();
    held_.store(true);
}

void CNetPacket::DeliverAnswer(CNetAnswerCork* cork) {
    // Cleared first, or the NotifyOwner at the end would still be silenced on this thread.
    held_.store(false);
    if (owner_ == nullptr) return;
    const PacketStatus status = status_.load();
    if (status == PacketStatus::Discard) {
        owner_->Remove(this);
        return;
    }
    if (status != PacketStatus::ReplyOK && status != PacketStatus::ReplyError) return;  // not answered on this thread
    if (connection_) {
        // A busy connection leaves the frame built for the writer.
        BuildAnswerFrame(frame_);
        const SendFlow flow = cork != nullptr && cork->MayHold(connection_) ? SendFlow::MoreFollows : SendFlow::Push;
        if (connection_->TrySendFrame(frame_, SendLimit(), flow) != CNetContext::TrySend::Busy) {
            // Sent (or the connection has failed): at most once, as a writer would.
            owner_->Remove(this);
            return;
        }
    }
    // Reached when the connection is busy or missing. The status set during the hold was reported
    // to nobody, so without this call the answer would stay unsent.
    NotifyOwner();
}

}  // namespace Zorvik
