/*
 * Keeps packets in arrival order in Packets_ and also files those with an answered or discarded
 * status in one of three queues, so that taking one needs no scan. Queued_ says that a packet is
 * in a queue and prevents a second entry. Methods ending in Locked expect the caller to hold
 * Lock_, which is not recursive. Writers are woken and packets deleted after the lock is released.
 */
#include "zorvik/PacketList.h"

#include "zorvik/NetPacket.h"
#include "zorvik/NetTCPServer.h"

namespace Zorvik {

CPacketList::~CPacketList() { RemoveAll(); }

void CPacketList::Push(CNetPacket* packet) {
    if (packet == nullptr) return;
    bool answered;
    {
        std::lock_guard<std::mutex> hold(Lock_);
        packet->SetOwner(this);
        // The stored iterator lets Remove erase without a search; list iterators stay valid as
        // other packets come and go.
        packet->Position_ = Packets_.insert(Packets_.end(), packet);
        packet->InList_ = true;
        Count_ = static_cast<int>(Packets_.size());
        QueueLocked(packet);
        answered = packet->Queued_;
    }
    if (answered) AnswerReady(nullptr);
}

void CPacketList::Remove(CNetPacket* packet) {
    {
        std::lock_guard<std::mutex> hold(Lock_);
        // This reads the packet's own fields, so the pointer must still be alive even when the
        // packet is not in the list.
        if (packet == nullptr || !packet->InList_ || packet->Owner_ != this) return;
        UnqueueLocked(packet);
        Packets_.erase(packet->Position_);
        packet->InList_ = false;
        Count_ = static_cast<int>(Packets_.size());
    }
    delete packet;
}

void CPacketList::RemoveAll() {
    std::list<CNetPacket*> packets;
    {
        std::lock_guard<std::mutex> hold(Lock_);
        // Swapped out, so that the deletions run without the lock.
        packets.swap(Packets_);
        ReadyOK_.clear();
        ReadyError_.clear();
        Discarded_.clear();
        Count_ = 0;
    }
    for (CNetPacket* packet : packets) delete packet;
}

CNetPacket* CPacketList::FindByStatus(int status) {
    std::lock_guard<std::mutex> hold(Lock_);
    // The status is left as it is, so a second call can return the same packet.
    for (CNetPacket* packet : Packets_)
        if (packet->GetStatus() == status) return packet;
    return nullptr;
}

void CPacketList::QueueLocked(CNetPacket* packet) {
    if (!packet->InList_ || packet->Queued_) return;
    switch (packet->GetStatus()) {
        case CNetPacket::kReplyOK:
            ReadyOK_.push_back(packet);
            break;
        case CNetPacket::kReplyError:
            ReadyError_.push_back(packet);
            break;
        case CNetPacket::kDiscard:
            Discarded_.push_back(packet);
            break;
        default:
            return;
    }
    packet->Queued_ = true;
}

void CPacketList::UnqueueLocked(CNetPacket* packet) {
    if (!packet->Queued_) return;
    for (auto* queue : {&ReadyOK_, &ReadyError_, &Discarded_}) {
        for (auto it = queue->begin(); it != queue->end(); ++it) {
            if (*it == packet) {
                queue->erase(it);
                packet->Queued_ = false;
                return;
            }
        }
    }
    packet->Queued_ = false;
}

// Pops packets until one still has `status` (moved to `to`); one whose
// status changed since it was queued is filed again under its new status.
CNetPacket* CPacketList::PopLocked(std::deque<CNetPacket*>& queue, int status, int to) {
    while (!queue.empty()) {
        CNetPacket* packet = queue.front();
        queue.pop_front();
        // Cleared first, or QueueLocked would return early and leave the packet out of the queues.
        packet->Queued_ = false;
        if (packet->ChangeStatus(status, to, false)) return packet;
        QueueLocked(packet);
    }
    return nullptr;
}

CNetPacket* CPacketList::TakeByStatus(int from, int to) {
    CNetPacket* taken = nullptr;
    bool answered = false;
    {
        std::lock_guard<std::mutex> hold(Lock_);
        if (from == CNetPacket::kReplyOK) {
            taken = PopLocked(ReadyOK_, from, to);
        } else if (from == CNetPacket::kReplyError) {
            taken = PopLocked(ReadyError_, from, to);
        } else {
            for (CNetPacket* packet : Packets_) {
                if (packet->GetStatus() == from && packet->ChangeStatus(from, to, false)) {
                    taken = packet;
                    break;
                }
            }
        }
        // The new status may itself be a queued one: moving a packet to kReplyOK files it in
        // ReadyOK_ and wakes the writers.
        if (taken != nullptr) {
            QueueLocked(taken);
            answered = taken->Queued_;
        }
    }
    // Woken outside the lock: the writers take it.
    if (answered) AnswerReady(nullptr);
    return taken;
}

CNetPacket* CPacketList::TakeDiscarded() {
    std::lock_guard<std::mutex> hold(Lock_);
    // With the same status on both sides, the packet leaves the queue but stays in Packets_ until
    // Remove.
    return PopLocked(Discarded_, CNetPacket::kDiscard, CNetPacket::kDiscard);
}

void CPacketList::AnswerReady(CNetPacket* packet) {
    // Null means that the packet is filed already and a wake-up is enough.
    if (packet != nullptr) {
        std::lock_guard<std::mutex> hold(Lock_);
        QueueLocked(packet);
    }
    if (Server_ != nullptr) Server_->WakeWriters();
}

}  // namespace Zorvik
