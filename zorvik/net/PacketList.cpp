/*
 * Carries each request packet from arrival to removal and hands it between threads by status.
 * packets_ owns the packets, while the queues hold plain pointers filed by the status last seen,
 * so a status that changes outside lock_ is checked again when a packet is popped. Requests that
 * their connection may not run yet move to deferred_ and return to the front of new_ through
 * ResumeDeferred. Removed packets go to kept_ under a separate lock, and waking writers and
 * recycling happen after lock_ is released.
 */
#include "zorvik/net/PacketList.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetServerCore.h"
#include "zorvik/net/Socket.h"

#include <algorithm>
#include <iterator>

namespace Zorvik {

CPacketList::CPacketList(CNetServerCore* server) : server_(server) {}

CPacketList::~CPacketList() { RemoveAll(); }

CPacketList::Owned CPacketList::NewPacket(std::shared_ptr<CNetContext> connection, int32_t frameNumber) {
    Owned packet;
    {
        std::lock_guard<CShortLock> hold(keptLock_);
        if (!kept_.empty()) {
            packet = std::move(kept_.back());
            kept_.pop_back();
        }
    }
    if (!packet) return std::make_unique<CNetPacket>(std::move(connection), frameNumber);
    packet->Renew(std::move(connection), frameNumber);
    return packet;
}

// Its connection goes at once (it may be waiting for its answers to end);
// its buffers stay unless they grew large. One not kept is freed here,
// outside the locks.
void CPacketList::Recycle(Owned packet) {
    packet->Release();
    // Measured after Release. With at most 256 packets of up to 16 KB each, the kept buffers stay
    // within 4 MB.
    if (packet->Footprint() <= kMaxKeptBytes) {
        std::lock_guard<CShortLock> hold(keptLock_);
        if (kept_.size() < kMaxKept) {
            kept_.push_back(std::move(packet));
            return;
        }
    }
}

size_t CPacketList::KeptCount() {
    std::lock_guard<CShortLock> hold(keptLock_);
    return kept_.size();
}

CNetPacket* CPacketList::Push(Owned owned) {
    if (!owned) return nullptr;
    CNetPacket* packet = owned.get();
    bool answered;
    {
        std::lock_guard<CShortLock> hold(lock_);
        packet->SetOwner(this);
        if (nodes_.empty()) {
            packet->position_ = packets_.insert(packets_.end(), std::move(owned));
        } else {
            // A node of a packet removed earlier (on another thread).
            const auto node = std::prev(nodes_.end());
            *node = std::move(owned);
            // Splicing relinks the node without allocating, and the iterator stays valid for
            // position_.
            packets_.splice(packets_.end(), nodes_, node);
            packet->position_ = node;
        }
        // Must be set before QueueLocked, which ignores packets that are not in the list.
        packet->inList_ = true;
        count_ = static_cast<int>(packets_.size());
        QueueLocked(packet);
        answered = IsAnswerQueued(packet);
    }
    // The packet is filed already, so null skips the filing and only wakes the writers.
    if (answered) AnswerReady(nullptr);
    return packet;
}

CNetPacket* CPacketList::PushTaken(Owned packet) {
    if (!packet) return nullptr;
    // The status moves on before Push, which therefore finds no queue for the packet, and no other
    // thread can take it as new.
    packet->ChangeStatus(PacketStatus::New, PacketStatus::AtActor, false);
    if (packet->connection_ && !packet->running_) {
        // running_ marks that this packet is counted in its connection's Running, so it is not
        // counted twice.
        packet->running_ = true;
        ++packet->connection_->Running;
    }
    return Push(std::move(packet));
}

CPacketList::Owned CPacketList::UnlinkLocked(CNetPacket* packet) {
    // The queues hold bare pointers, so the packet leaves its queue before its ownership is given
    // away.
    UnqueueLocked(packet);
    // Leaves an empty pointer in the node, which is then ready for reuse by Push; beyond kMaxKept
    // spare nodes it is erased instead.
    Owned owned = std::move(*packet->position_);
    if (nodes_.size() < kMaxKept)
        nodes_.splice(nodes_.end(), packets_, packet->position_);
    else
        packets_.erase(packet->position_);
    packet->inList_ = false;
    count_ = static_cast<int>(packets_.size());
    return owned;
}

void CPacketList::Remove(CNetPacket* packet) {
    Owned owned;
    {
        std::lock_guard<CShortLock> hold(lock_);
        if (packet == nullptr || !packet->inList_ || packet->owner_ != this) return;
        owned = UnlinkLocked(packet);
    }
    // Done after lock_ is released, so releasing the connection and freeing buffers does not hold
    // up other threads.
    Recycle(std::move(owned));
}

// The packets are freed here, outside the lock.
void CPacketList::RemoveAll() {
    std::list<Owned> packets;
    {
        std::lock_guard<CShortLock> hold(lock_);
        packets.swap(packets_);
        // These are views into the packets just swapped out and would dangle once those are freed.
        new_.clear();
        readyOK_.clear();
        readyError_.clear();
        discarded_.clear();
        deferred_.clear();
        count_ = 0;
        newCount_ = 0;
    }
}

CNetPacket* CPacketList::FindByStatus(PacketStatus status) {
    std::lock_guard<CShortLock> hold(lock_);
    // Walks the whole list because it also serves statuses that have no queue. The result is only
    // borrowed, and its status may change as soon as the lock is gone.
    for (const Owned& packet : packets_)
        if (packet->GetStatus() == status) return packet.get();
    return nullptr;
}

std::deque<CNetPacket*>* CPacketList::QueueOf(PacketStatus status) {
    switch (status) {
        case PacketStatus::New:
            return &new_;
        case PacketStatus::ReplyOK:
            return &readyOK_;
        case PacketStatus::ReplyError:
            return &readyError_;
        case PacketStatus::Discard:
            return &discarded_;
        default:
            return nullptr;
    }
}

// A packet whose status moved on since it was filed (a new request that a
// handler answered without taking it from the queue) is filed anew.
void CPacketList::QueueLocked(CNetPacket* packet) {
    if (!packet->inList_) return;
    const PacketStatus status = packet->GetStatus();
    // Filing twice under one status would leave a duplicate pointer behind after removal.
    if (packet->queued_ && packet->queuedAs_ == status) return;
    UnqueueLocked(packet);
    std::deque<CNetPacket*>* queue = QueueOf(status);
    if (queue == nullptr) return;
    queue->push_back(packet);
    packet->queued_ = true;
    packet->queuedAs_ = status;
    newCount_.store(static_cast<int>(new_.size()));
}

void CPacketList::UnqueueLocked(CNetPacket* packet) {
    if (!packet->queued_) return;
    packet->queued_ = false;
    std::deque<CNetPacket*>* queue = QueueOf(packet->queuedAs_);
    // A request set aside is still marked as queued under New but sits in deferred_, so it has to
    // be erased there and its connection's Deferred count lowered.
    if (packet->deferred_) {
        packet->deferred_ = false;
        if (packet->connection_) --packet->connection_->Deferred;
        queue = &deferred_;
    }
    if (queue == nullptr) return;
    auto it = std::find(queue->begin(), queue->end(), packet);
    if (it != queue->end()) queue->erase(it);
    newCount_.store(static_cast<int>(new_.size()));
}

bool CPacketList::IsAnswerQueued(const CNetPacket* packet) {
    // True for ReplyOK, ReplyError and Discard, the queues that the writer pool empties.
    return packet->queued_ && packet->queuedAs_ != PacketStatus::New;
}

bool CPacketList::DeferLocked(CNetPacket* packet) {
    const std::shared_ptr<CNetContext>& connection = packet->connection_;
    if (!connection || packet->GetStatus() != PacketStatus::New) return false;
    // A connection's requests run in the order they came: behind one of
    // them set aside, the next waits too, even when the connection could
    // run it now (the answer it waited for has just gone); they are resumed
    // together, oldest first.
    const bool behindOthers = connection->Deferred.load() > 0;
    // StartRun is asked only when nothing of this connection is set aside. If request A runs and B
    // is refused, Deferred becomes 1 and C follows B without asking.
    if (!behindOthers && connection->StartRun(packet->pipelined_)) return false;
    deferred_.push_back(packet);
    packet->queued_ = true;
    packet->queuedAs_ = PacketStatus::New;
    packet->deferred_ = true;
    ++connection->Deferred;
    // Drained meanwhile: whoever drained it did not see this request yet.
    // (Behind others it is resumed with them.)
    if (!behindOthers && connection->StartRun(packet->pipelined_)) {
        // lock_ has been held since the push, so the last entry is still this packet and pop_back
        // undoes exactly that step.
        deferred_.pop_back();
        packet->deferred_ = false;
        packet->queued_ = false;
        --connection->Deferred;
        return false;
    }
    return true;
}

// Pops packets until one still has `status` (moved to `to`); one whose
// status changed since it was queued is filed again under its new status.
CNetPacket* CPacketList::PopLocked(std::deque<CNetPacket*>& queue, PacketStatus status, PacketStatus to,
                                   std::vector<Owned>* dropped) {
    while (!queue.empty()) {
        CNetPacket* packet = queue.front();
        queue.pop_front();
        packet->queued_ = false;
        newCount_.store(static_cast<int>(new_.size()));
        // Only the take of new requests passes `dropped`; the packets are collected because
        // recycling must wait until the caller has released lock_.
        if (dropped != nullptr && packet->connection_ && packet->connection_->Abandoned() &&
            packet->GetStatus() == PacketStatus::New) {
            dropped->push_back(UnlinkLocked(packet));
            continue;
        }
        if (&queue == &new_ && DeferLocked(packet)) continue;
        // Fails when another thread changed the status after the packet was queued; the packet is
        // then refiled below and the search goes on.
        if (packet->ChangeStatus(status, to, false)) {
            if (&queue == &new_ && packet->connection_) {
                packet->running_ = true;
                ++packet->connection_->Running;
            }
            return packet;
        }
        // This request will not be handed out, so a pipelined run it holds is ended before it is
        // filed under its new status.
        if (packet->pipelined_ && packet->connection_) packet->connection_->EndRun(true);
        packet->pipelined_ = false;
        QueueLocked(packet);
    }
    return nullptr;
}

CNetPacket* CPacketList::TakeByStatus(PacketStatus from, PacketStatus to) {
    CNetPacket* taken = nullptr;
    bool answered = false;
    std::vector<Owned> dropped;
    {
        std::lock_guard<CShortLock> hold(lock_);
        if (from == PacketStatus::New) {
            taken = PopLocked(new_, from, to, &dropped);
        } else if (from == PacketStatus::ReplyOK) {
            taken = PopLocked(readyOK_, from, to);
        } else if (from == PacketStatus::ReplyError) {
            taken = PopLocked(readyError_, from, to);
        } else {
            for (const Owned& packet : packets_) {
                // The status can still move between the test and the change; a failed change just
                // continues with the next packet.
                if (packet->GetStatus() == from && packet->ChangeStatus(from, to, false)) {
                    taken = packet.get();
                    break;
                }
            }
        }
        if (taken != nullptr) {
            // Files the packet if its new status has a queue; AtWriter has none, so an answer
            // taken for sending is not found again.
            QueueLocked(taken);
            answered = IsAnswerQueued(taken);
        }
    }
    for (Owned& packet : dropped) Recycle(std::move(packet));
    // Woken outside the lock: the writers take it.
    if (answered) AnswerReady(nullptr);
    return taken;
}

int CPacketList::ResumeDeferred(const CNetContext* connection) {
    int resumed = 0;
    std::vector<Owned> dropped;
    {
        std::lock_guard<CShortLock> hold(lock_);
        // Back to the front, oldest first: they came before the newer ones.
        for (auto it = deferred_.rbegin(); it != deferred_.rend();) {
            CNetPacket* packet = *it;
            if (connection != nullptr && packet->connection_.get() != connection) {
                ++it;
                continue;
            }
            // Erasing from a deque invalidates its iterators, so the reverse iterator is rebuilt
            // from the one erase returns and next points to the entry before the erased one.
            it = std::make_reverse_iterator(deferred_.erase(std::next(it).base()));
            packet->deferred_ = false;
            if (packet->connection_) --packet->connection_->Deferred;
            if (packet->connection_ && packet->connection_->Abandoned()) {
                // It has left deferred_ and the count is lowered already, so clearing queued_
                // makes UnlinkLocked skip both.
                packet->queued_ = false;
                dropped.push_back(UnlinkLocked(packet));
                continue;
            }
            // Walking backwards and pushing to the front keeps the order: A, B set aside and C
            // waiting give A, B, C. queued_ and queuedAs_ already fit, as the packet was marked
            // New throughout.
            new_.push_front(packet);
            ++resumed;
        }
        newCount_.store(static_cast<int>(new_.size()));
    }
    for (Owned& packet : dropped) Recycle(std::move(packet));
    return resumed;
}

bool CPacketList::HasNew() {
    std::lock_guard<CShortLock> hold(lock_);
    return !new_.empty();
}

uint32_t CPacketList::OldestNewWait() {
    std::lock_guard<CShortLock> hold(lock_);
    // A request taken without the queue (its status moved on) is filed anew.
    while (!new_.empty() && new_.front()->GetStatus() != PacketStatus::New) {
        CNetPacket* moved = new_.front();
        new_.pop_front();
        moved->queued_ = false;
        QueueLocked(moved);
    }
    newCount_.store(static_cast<int>(new_.size()));
    if (new_.empty()) return 0;
    // At least 1, because 0 means that nothing waits: a request that arrived in this same
    // millisecond reports 1, one from 12 ms ago reports 12. The unsigned difference survives a
    // tick wrap.
    return std::max<uint32_t>(CSocket::Tick() - new_.front()->GetArrivalTick(), 1);
}

bool CPacketList::MayHaveAnswers() {
    std::lock_guard<CShortLock> hold(lock_);
    return !readyOK_.empty() || !readyError_.empty();
}

CNetPacket* CPacketList::TakeDiscarded() {
    std::lock_guard<CShortLock> hold(lock_);
    // The status stays Discard; leaving the queue is what keeps a second caller from getting the
    // packet. It is still in the list, so the caller has to pass it to Remove.
    return PopLocked(discarded_, PacketStatus::Discard, PacketStatus::Discard);
}

void CPacketList::AnswerReady(CNetPacket* packet) {
    if (packet != nullptr) {
        std::lock_guard<CShortLock> hold(lock_);
        // Also moves a packet still filed under an older status, such as a request answered while
        // it waited in new_.
        QueueLocked(packet);
    }
    if (server_ != nullptr) server_->WakeWriters();
}

}  // namespace Zorvik
