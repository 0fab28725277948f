#pragma once
// One request received by the TCP server, with its answer. Its status
// (PacketStatus.h) is the only coordination between the server's stages.
// The server's packet list keeps answered packets and renews them for later
// requests (their buffers stay): a renewed packet keeps nothing else of its
// previous request.
//
// Setting an answer status (ReplyOK, ReplyError or Discard) wakes the
// server's writer pool, so the answer leaves at once. After that the packet belongs to the writer
// pool: whoever set the status must not touch the packet again.

#include "zorvik/base/Pack.h"
#include "zorvik/net/PacketStatus.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <string>
#include <thread>

namespace Zorvik {

class CNetAnswerCork;
class CNetContext;
class CPacketList;

class CNetPacket {
public:
    // `connection` is where the request came from and the answer goes.
    CNetPacket(std::shared_ptr<CNetContext> connection, int32_t frameNumber);
    ~CNetPacket();

    CNetPacket(const CNetPacket&) = delete;
    CNetPacket& operator=(const CNetPacket&) = delete;

    // The connection's socket number, for log lines only: write to the
    // connection through GetConnection, never to the number.
    int GetSocket() const { return socket_; }
    const std::shared_ptr<CNetContext>& GetConnection() const { return connection_; }
    int32_t GetFrameNumber() const { return frameNumber_; }
    const std::string& GetClientIP() const { return clientIP_; }
    void SetClientIP(std::string_view ip) { clientIP_.assign(ip); }
    time_t GetArrivalTime() const { return arrivalTime_; }
    // The millisecond tick of the arrival (CSocket::Tick).
    uint32_t GetArrivalTick() const { return arrivalTick_; }
    // Worked out when asked (the local-time conversion takes a process-wide
    // lock; no request should pay for it).
    tm GetArrivalLocalTime() const {
        tm local{};
        localtime_r(&arrivalTime_, &local);
        return local;
    }

    // The request's body and raw parts 2 and 3 (empty when not sent).
    CPack& GetRequest() { return request_; }
    // The request name's bytes as they came when they are not all printable
    // ASCII (Frame::FunNoBytes): the answer frame carries them in place of
    // the converted name.
    void SetRequestFunNoBytes(std::string_view bytes) { requestFunNoBytes_.assign(bytes); }
    std::string& GetRequestPart2() { return requestPart2_; }
    std::string& GetRequestPart3() { return requestPart3_; }
    // The answer the handler fills; parts 2 and 3 are optional raw bytes.
    CPack& GetAnswer() { return answer_; }
    std::string& GetAnswerPart2() { return answerPart2_; }
    std::string& GetAnswerPart3() { return answerPart3_; }

    // Any thread.
    PacketStatus GetStatus() const { return status_.load(); }
    // The stage that owns the packet. An answer status (ReplyOK, ReplyError,
    // Discard) wakes the writer pool.
    void SetStatus(PacketStatus status);
    // Sets `to` only when the status is `from`; true when it did. For a
    // handler with several threads taking new packets. `notify` false: the
    // caller wakes the writers itself (it holds a lock they take).
    bool ChangeStatus(PacketStatus from, PacketStatus to, bool notify = true);

    // The handler's thread: sets ErrNo and ErrMsg of the answer, then status
    // ReplyOK or ReplyError; a writer sends the answer.
    void SetReplyOK(std::string_view code, std::string_view message);
    void SetReplyError(std::string_view code, std::string_view message);
    // The handler's thread: sends the answer now, on this thread, and marks
    // the packet to be discarded (status Discard) in every case. False when the
    // send failed or sent nothing; a cut-short send (which closes the
    // connection) counts as sent.
    bool SendReplyNow();
    // The answer frame: the request's frame number and name (its bytes as
    // they came), the answer's
    // text and parts 2 and 3. An answer over the frame limit is replaced by
    // the error "41" (logged): no frame over the limit is ever written.
    std::string BuildAnswerFrame();
    // The same into `frame`, whose buffer is reused.
    void BuildAnswerFrame(std::string& frame);
    // Queues the answer frame whole on the connection (see
    // CNetContext::SendFrame); its size or CSocket::kConnectionFailure.
    int SendAnswer();

    // The thread that runs the request, before its handler: an answer status
    // the handler sets on this thread wakes nobody yet.
    void HoldAnswer();
    // The same thread, after the handler. An answer (ReplyOK or ReplyError) goes out on
    // this thread when the connection's send lock is free and nothing waits
    // before it; the packet is then deleted. Otherwise the writer pool gets
    // it as usual (a busy connection), and a packet answered with
    // SendReplyNow is deleted. The packet must not be touched afterwards,
    // unless it belongs to no list. With `cork`, the answer may wait in the
    // kernel for the answers to requests read behind it (CNetAnswerCork).
    void DeliverAnswer(CNetAnswerCork* cork = nullptr);

    std::atomic<int> ActorId{-1};
    std::atomic<int> WriterId{-1};

    // Set by CPacketList::Push.
    void SetOwner(CPacketList* owner) { owner_ = owner; }
    CPacketList* GetOwner() const { return owner_; }

private:
    friend class CPacketList;
    // The packet made ready for a new request, as if constructed, keeping
    // its buffers.
    void Renew(std::shared_ptr<CNetContext> connection, int32_t frameNumber);
    // Lets its connection go (the packet waits for its next request).
    void Release();
    // Bytes of heap the packet keeps for reuse.
    size_t Footprint() const;
    void NotifyOwner();
    int SendLimit() const;

    std::shared_ptr<CNetContext> connection_;
    int socket_ = -1;
    int32_t frameNumber_ = 0;
    std::string clientIP_;
    CPack request_;
    std::string requestFunNoBytes_;
    std::string requestPart2_;
    std::string requestPart3_;
    time_t arrivalTime_ = 0;
    uint32_t arrivalTick_ = 0;
    std::atomic<PacketStatus> status_{PacketStatus::New};
    CPack answer_;
    std::string answerPart2_;
    std::string answerPart3_;
    CPacketList* owner_ = nullptr;
    // Set by HoldAnswer, cleared by DeliverAnswer.
    std::atomic<bool> held_{false};
    std::thread::id heldBy_{};
    // The answer frame built on the handler's thread when its connection was
    // busy, for the writer.
    std::string frame_;
    // Kept by the owner list under its lock.
    std::list<std::unique_ptr<CNetPacket>>::iterator position_;
    bool inList_ = false;
    bool queued_ = false;
    PacketStatus queuedAs_ = PacketStatus::New;  // the status it was filed under, when queued_
    bool deferred_ = false;                      // filed among the requests set aside
    bool running_ = false;                       // counted among its connection's running requests
    bool pipelined_ = false;                     // holds a place of a pipelining connection's request
};

}  // namespace Zorvik
