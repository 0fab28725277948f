#include "zorvik/PacketList.h"

#include "zorvik/NetPacket.h"
#include "zorvik/NetTCPServer.h"

namespace Zorvik {

CPacketList::~CPacketList() { RemoveAll(); }

void CPacketList::Push(CNetPacket* packet) {
    if (packet == nullptr) return;
    std::lock_guard<std::mutex> hold(Lock_);
    packet->SetOwner(this);
    Packets_.push_back(packet);
    Count_ = static_cast<int>(Packets_.size());
}

void CPacketList::Remove(CNetPacket* packet) {
    std::lock_guard<std::mutex> hold(Lock_);
    for (auto it = Packets_.begin(); it != Packets_.end(); ++it) {
        if (*it == packet) {
            Packets_.erase(it);
            Count_ = static_cast<int>(Packets_.size());
            delete packet;
            return;
        }
    }
}

void CPacketList::RemoveAll() {
    std::list<CNetPacket*> packets;
    {
        std::lock_guard<std::mutex> hold(Lock_);
        packets.swap(Packets_);
        Count_ = 0;
    }
    for (CNetPacket* packet : packets) delete packet;
}

CNetPacket* CPacketList::FindByStatus(int status) {
    std::lock_guard<std::mutex> hold(Lock_);
    for (CNetPacket* packet : Packets_)
        if (packet->GetStatus() == status) return packet;
    return nullptr;
}

CNetPacket* CPacketList::TakeByStatus(int from, int to) {
    CNetPacket* taken = nullptr;
    {
        std::lock_guard<std::mutex> hold(Lock_);
        for (CNetPacket* packet : Packets_) {
            if (packet->GetStatus() == from && packet->ChangeStatus(from, to, false)) {
                taken = packet;
                break;
            }
        }
    }
    // Woken outside the lock: the writers take it.
    if (taken != nullptr && (to == CNetPacket::kReplyOK || to == CNetPacket::kReplyError || to == CNetPacket::kDiscard))
        AnswerReady();
    return taken;
}

void CPacketList::AnswerReady() {
    if (Server_ != nullptr) Server_->WakeWriters();
}

}  // namespace Zorvik
