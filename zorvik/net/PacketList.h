#pragma once
// The server's requests not yet answered, in arrival order. The list owns
// its packets (std::unique_ptr): a packet comes in by Push and leaves by
// Remove; the stages and the request handler only borrow it. A packet
// removed is kept (up to a bound) for a later request instead of being
// freed: the thread that reads requests then takes its packets, buffers and
// all, from the threads that answer them without a trip through the
// allocator. Every operation takes the list's lock; a
// packet's status is changed outside it (each status has exactly one stage
// that looks for it).

#include "zorvik/base/ShortLock.h"
#include "zorvik/net/PacketStatus.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace Zorvik {

class CNetContext;
class CNetPacket;
class CNetServerCore;

class CPacketList {
public:
    using Owned = std::unique_ptr<CNetPacket>;

    explicit CPacketList(CNetServerCore* server = nullptr);
    ~CPacketList();

    CPacketList(const CPacketList&) = delete;
    CPacketList& operator=(const CPacketList&) = delete;

    // Any thread. A packet for a new request, as if constructed with these
    // arguments: one kept from an earlier request, or a new one. The
    // caller's until pushed.
    Owned NewPacket(std::shared_ptr<CNetContext> connection, int32_t frameNumber);
    // Any thread. Takes the packet over and records itself as its owner;
    // the packet, now borrowed (null for none).
    CNetPacket* Push(Owned packet);
    // Any thread. Pushes a new request that the reading thread runs itself
    // (status AtActor, never handed out). It counts as its connection's
    // running request, so the requests read behind it wait for its answer.
    CNetPacket* PushTaken(Owned packet);
    // Any thread. Unlinks the packet and keeps it for a later request (or
    // frees it); one not in the list is ignored. The caller must not touch
    // the packet again.
    void Remove(CNetPacket* packet);
    void RemoveAll();
    // Any thread. The oldest packet with that status, or null.
    CNetPacket* FindByStatus(PacketStatus status);
    // Any thread. The oldest packet with status `from`, moved to `to` under
    // the lock, or null: for stages with several threads taking packets.
    // New requests and answers (ReplyOK, ReplyError) come from their queues
    // without walking the list. A new request whose connection may not run
    // it now (CNetContext::MayRun), or that came behind a request of its
    // connection set aside, is set aside instead, still New, until
    // ResumeDeferred: a connection's requests run in the order they came.
    CNetPacket* TakeByStatus(PacketStatus from, PacketStatus to);
    // Any thread. Requests set aside for `connection` (null: for every
    // connection) wait to be taken again, ahead of newer ones (those of an
    // abandoned connection are dropped); how many wait again.
    int ResumeDeferred(const CNetContext* connection);
    // Any thread. True when a new request (status New) waits.
    bool HasNew();
    // Any thread, without the lock: the same, as last seen by the list (a
    // request may just have been taken); for a thread watching for work.
    bool MayHaveNew() const { return newCount_.load(std::memory_order_relaxed) > 0; }
    // Any thread. How long (ms) the oldest new request has waited; 0 when
    // none waits.
    uint32_t OldestNewWait();
    // Any thread. Whether an answer (status ReplyOK or ReplyError) may wait
    // for a writer.
    bool MayHaveAnswers();
    // Any thread. The oldest packet answered already (status Discard), or null.
    CNetPacket* TakeDiscarded();
    // Any thread; no lock.
    int Count() const { return count_; }
    // Any thread. Packets kept for later requests.
    size_t KeptCount();

    // Called by a packet whose answer became ready (ReplyOK, ReplyError or Discard):
    // queues it for the writers and wakes them.
    void AnswerReady(CNetPacket* packet);
    CNetServerCore* GetServer() const { return server_; }

    // Packets kept at most, and the bytes of buffers a packet may keep.
    static constexpr size_t kMaxKept = 256;
    static constexpr size_t kMaxKeptBytes = 16 * 1024;

private:
    // The packet, out of the list, kept or freed.
    void Recycle(Owned packet);

    CNetServerCore* server_;
    CShortLock lock_;
    // Under lock_: files a packet in the queue of its status (if any).
    void QueueLocked(CNetPacket* packet);
    std::deque<CNetPacket*>* QueueOf(PacketStatus status);
    static bool IsAnswerQueued(const CNetPacket* packet);
    void UnqueueLocked(CNetPacket* packet);
    // Requests of an abandoned connection (CNetContext::GiveUp) met on the
    // way go to `dropped`, unlinked, for the caller to recycle.
    CNetPacket* PopLocked(std::deque<CNetPacket*>& queue, PacketStatus status, PacketStatus to,
                          std::vector<Owned>* dropped = nullptr);
    // Under lock_: out of the list, handed to the caller (who recycles it).
    Owned UnlinkLocked(CNetPacket* packet);
    // Under lock_: sets a new request aside when its connection may not run it.
    bool DeferLocked(CNetPacket* packet);

    std::list<Owned> packets_;
    // Empty nodes of packets removed, for the next Push: a node allocated on
    // the reading thread is not freed on the answering one.
    std::list<Owned> nodes_;
    // New requests in arrival order, and answered packets in the order they
    // became ready, by status: views of packets_, owning nothing.
    std::deque<CNetPacket*> new_;
    std::deque<CNetPacket*> readyOK_;
    std::deque<CNetPacket*> readyError_;
    std::deque<CNetPacket*> discarded_;
    // New requests set aside while their connections hold too much.
    std::deque<CNetPacket*> deferred_;
    std::atomic<int> count_{0};
    std::atomic<int> newCount_{0};  // new_.size(), set under lock_
    // Packets removed, for NewPacket; a lock of their own, so the request
    // path never waits on the list for them.
    CShortLock keptLock_;
    std::vector<Owned> kept_;
};

}  // namespace Zorvik
