#include "zorvik/net/PacketList.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/net/Socket.h"

#include <algorithm>
#include <iterator>

namespace Zorvik {

CPacketList::~CPacketList() {
    RemoveAll();
    for (CNetPacket* packet : Kept_) delete packet;
}

CNetPacket* CPacketList::NewPacket(std::shared_ptr<CNetContext> connection, int32_t frameNumber) {
    CNetPacket* packet = nullptr;
    {
        std::lock_guard<CShortLock> hold(KeptLock_);
        if (!Kept_.empty()) {
            packet = Kept_.back();
            Kept_.pop_back();
        }
    }
    if (packet == nullptr) return new CNetPacket(std::move(connection), frameNumber);
    packet->Renew(std::move(connection), frameNumber);
    return packet;
}

// Its connection goes at once (it may be waiting for its answers to end);
// its buffers stay unless they grew large.
void CPacketList::Recycle(CNetPacket* packet) {
    packet->Release();
    if (packet->Footprint() <= kMaxKeptBytes) {
        std::lock_guard<CShortLock> hold(KeptLock_);
        if (Kept_.size() < kMaxKept) {
            Kept_.push_back(packet);
            return;
        }
    }
    delete packet;
}

size_t CPacketList::KeptCount() {
    std::lock_guard<CShortLock> hold(KeptLock_);
    return Kept_.size();
}

void CPacketList::Push(CNetPacket* packet) {
    if (packet == nullptr) return;
    bool answered;
    {
        std::lock_guard<CShortLock> hold(Lock_);
        packet->SetOwner(this);
        if (Nodes_.empty()) {
            packet->Position_ = Packets_.insert(Packets_.end(), packet);
        } else {
            // A node of a packet removed earlier (on another thread).
            const auto node = std::prev(Nodes_.end());
            *node = packet;
            Packets_.splice(Packets_.end(), Nodes_, node);
            packet->Position_ = node;
        }
        packet->InList_ = true;
        Count_ = static_cast<int>(Packets_.size());
        QueueLocked(packet);
        answered = IsAnswerQueued(packet);
    }
    if (answered) AnswerReady(nullptr);
}

void CPacketList::UnlinkLocked(CNetPacket* packet) {
    UnqueueLocked(packet);
    if (Nodes_.size() < kMaxKept)
        Nodes_.splice(Nodes_.end(), Packets_, packet->Position_);
    else
        Packets_.erase(packet->Position_);
    packet->InList_ = false;
    Count_ = static_cast<int>(Packets_.size());
}

void CPacketList::Remove(CNetPacket* packet) {
    {
        std::lock_guard<CShortLock> hold(Lock_);
        if (packet == nullptr || !packet->InList_ || packet->Owner_ != this) return;
        UnlinkLocked(packet);
    }
    Recycle(packet);
}

void CPacketList::RemoveAll() {
    std::list<CNetPacket*> packets;
    {
        std::lock_guard<CShortLock> hold(Lock_);
        packets.swap(Packets_);
        New_.clear();
        ReadyOK_.clear();
        ReadyError_.clear();
        Discarded_.clear();
        Deferred_.clear();
        Count_ = 0;
        NewCount_ = 0;
    }
    for (CNetPacket* packet : packets) delete packet;
}

CNetPacket* CPacketList::FindByStatus(PacketStatus status) {
    std::lock_guard<CShortLock> hold(Lock_);
    for (CNetPacket* packet : Packets_)
        if (packet->GetStatus() == status) return packet;
    return nullptr;
}

std::deque<CNetPacket*>* CPacketList::QueueOf(PacketStatus status) {
    switch (status) {
        case PacketStatus::New:
            return &New_;
        case PacketStatus::ReplyOK:
            return &ReadyOK_;
        case PacketStatus::ReplyError:
            return &ReadyError_;
        case PacketStatus::Discard:
            return &Discarded_;
        default:
            return nullptr;
    }
}

// A packet whose status moved on since it was filed (a new request that a
// handler answered without taking it from the queue) is filed anew.
void CPacketList::QueueLocked(CNetPacket* packet) {
    if (!packet->InList_) return;
    const PacketStatus status = packet->GetStatus();
    if (packet->Queued_ && packet->QueuedAs_ == status) return;
    UnqueueLocked(packet);
    std::deque<CNetPacket*>* queue = QueueOf(status);
    if (queue == nullptr) return;
    queue->push_back(packet);
    packet->Queued_ = true;
    packet->QueuedAs_ = status;
    NewCount_.store(static_cast<int>(New_.size()));
}

void CPacketList::UnqueueLocked(CNetPacket* packet) {
    if (!packet->Queued_) return;
    packet->Queued_ = false;
    std::deque<CNetPacket*>* queue = QueueOf(packet->QueuedAs_);
    if (packet->Deferred_) {
        packet->Deferred_ = false;
        if (packet->Connection_) --packet->Connection_->Deferred;
        queue = &Deferred_;
    }
    if (queue == nullptr) return;
    auto it = std::find(queue->begin(), queue->end(), packet);
    if (it != queue->end()) queue->erase(it);
    NewCount_.store(static_cast<int>(New_.size()));
}

bool CPacketList::IsAnswerQueued(const CNetPacket* packet) {
    return packet->Queued_ && packet->QueuedAs_ != PacketStatus::New;
}

// Pops packets until one still has `status` (moved to `to`); one whose
// status changed since it was queued is filed again under its new status.
bool CPacketList::DeferLocked(CNetPacket* packet) {
    const std::shared_ptr<CNetContext>& connection = packet->Connection_;
    if (!connection || packet->GetStatus() != PacketStatus::New) return false;
    if (connection->StartRun(packet->Pipelined_)) return false;
    Deferred_.push_back(packet);
    packet->Queued_ = true;
    packet->QueuedAs_ = PacketStatus::New;
    packet->Deferred_ = true;
    ++connection->Deferred;
    // Drained meanwhile: whoever drained it did not see this request yet.
    if (connection->StartRun(packet->Pipelined_)) {
        Deferred_.pop_back();
        packet->Deferred_ = false;
        packet->Queued_ = false;
        --connection->Deferred;
        return false;
    }
    return true;
}

CNetPacket* CPacketList::PopLocked(std::deque<CNetPacket*>& queue, PacketStatus status, PacketStatus to,
                                   std::vector<CNetPacket*>* dropped) {
    while (!queue.empty()) {
        CNetPacket* packet = queue.front();
        queue.pop_front();
        packet->Queued_ = false;
        NewCount_.store(static_cast<int>(New_.size()));
        if (dropped != nullptr && packet->Connection_ && packet->Connection_->Abandoned() &&
            packet->GetStatus() == PacketStatus::New) {
            UnlinkLocked(packet);
            dropped->push_back(packet);
            continue;
        }
        if (&queue == &New_ && DeferLocked(packet)) continue;
        if (packet->ChangeStatus(status, to, false)) {
            if (&queue == &New_ && packet->Connection_) {
                packet->Running_ = true;
                ++packet->Connection_->Running;
            }
            return packet;
        }
        if (packet->Pipelined_ && packet->Connection_) packet->Connection_->EndRun(true);
        packet->Pipelined_ = false;
        QueueLocked(packet);
    }
    return nullptr;
}

CNetPacket* CPacketList::TakeByStatus(PacketStatus from, PacketStatus to) {
    CNetPacket* taken = nullptr;
    bool answered = false;
    std::vector<CNetPacket*> dropped;
    {
        std::lock_guard<CShortLock> hold(Lock_);
        if (from == PacketStatus::New) {
            taken = PopLocked(New_, from, to, &dropped);
        } else if (from == PacketStatus::ReplyOK) {
            taken = PopLocked(ReadyOK_, from, to);
        } else if (from == PacketStatus::ReplyError) {
            taken = PopLocked(ReadyError_, from, to);
        } else {
            for (CNetPacket* packet : Packets_) {
                if (packet->GetStatus() == from && packet->ChangeStatus(from, to, false)) {
                    taken = packet;
                    break;
                }
            }
        }
        if (taken != nullptr) {
            QueueLocked(taken);
            answered = IsAnswerQueued(taken);
        }
    }
    for (CNetPacket* packet : dropped) Recycle(packet);
    // Woken outside the lock: the writers take it.
    if (answered) AnswerReady(nullptr);
    return taken;
}

int CPacketList::ResumeDeferred(const CNetContext* connection) {
    int resumed = 0;
    std::vector<CNetPacket*> dropped;
    {
        std::lock_guard<CShortLock> hold(Lock_);
        // Back to the front, oldest first: they came before the newer ones.
        for (auto it = Deferred_.rbegin(); it != Deferred_.rend();) {
            CNetPacket* packet = *it;
            if (connection != nullptr && packet->Connection_.get() != connection) {
                ++it;
                continue;
            }
            it = std::make_reverse_iterator(Deferred_.erase(std::next(it).base()));
            packet->Deferred_ = false;
            if (packet->Connection_) --packet->Connection_->Deferred;
            if (packet->Connection_ && packet->Connection_->Abandoned()) {
                packet->Queued_ = false;
                UnlinkLocked(packet);
                dropped.push_back(packet);
                continue;
            }
            New_.push_front(packet);
            ++resumed;
        }
        NewCount_.store(static_cast<int>(New_.size()));
    }
    for (CNetPacket* packet : dropped) Recycle(packet);
    return resumed;
}

bool CPacketList::HasNew() {
    std::lock_guard<CShortLock> hold(Lock_);
    return !New_.empty();
}

uint32_t CPacketList::OldestNewWait() {
    std::lock_guard<CShortLock> hold(Lock_);
    // A request taken without the queue (its status moved on) is filed anew.
    while (!New_.empty() && New_.front()->GetStatus() != PacketStatus::New) {
        CNetPacket* moved = New_.front();
        New_.pop_front();
        moved->Queued_ = false;
        QueueLocked(moved);
    }
    NewCount_.store(static_cast<int>(New_.size()));
    if (New_.empty()) return 0;
    return std::max<uint32_t>(CSocket::Tick() - New_.front()->GetArrivalTick(), 1);
}

bool CPacketList::MayHaveAnswers() {
    std::lock_guard<CShortLock> hold(Lock_);
    return !ReadyOK_.empty() || !ReadyError_.empty();
}

CNetPacket* CPacketList::TakeDiscarded() {
    std::lock_guard<CShortLock> hold(Lock_);
    return PopLocked(Discarded_, PacketStatus::Discard, PacketStatus::Discard);
}

void CPacketList::AnswerReady(CNetPacket* packet) {
    if (packet != nullptr) {
        std::lock_guard<CShortLock> hold(Lock_);
        QueueLocked(packet);
    }
    if (Server_ != nullptr) Server_->WakeWriters();
}

}  // namespace Zorvik
