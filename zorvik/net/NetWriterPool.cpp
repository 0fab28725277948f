#include "zorvik/net/NetWriterPool.h"

#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWriter.h"
#include "zorvik/net/Socket.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Zorvik {

CNetWriterPool::CNetWriterPool() = default;

CNetWriterPool::~CNetWriterPool() {
    Stop();
    StopWriters();
}

bool CNetWriterPool::CreateWriters(int count) {
    std::lock_guard<std::mutex> hold(Lock_);
    for (int i = 0; i < count; ++i) {
        auto* writer = new CNetWriter(this, i);
        Writers_.Add(writer);
        Parked_.push_back(writer);
        ++Living_;
        NetTrace::Line("Write Thread--- " + std::to_string(i) + " Create========>>>>>>>>>>>>>>>>>>>>\n");
    }
    return Writers_.Count() == count;
}

void CNetWriterPool::StopWriters() {
    {
        std::lock_guard<std::mutex> hold(Lock_);
        Parked_.clear();
    }
    Writers_.ForEach([](CThread* thread) {
        thread->SetStopFlag();
        static_cast<CNetWriter*>(thread)->Release();
    });
    Writers_.StopAll();
}

int CNetWriterPool::ParkedCount() {
    std::lock_guard<std::mutex> hold(Lock_);
    return static_cast<int>(Parked_.size());
}

int CNetWriterPool::UntilLiveness() const {
    uint32_t elapsed = CSocket::Tick() - LivenessTick_;
    return elapsed < kLivenessMs ? static_cast<int>(kLivenessMs - elapsed) + 1 : 1;
}

void CNetWriterPool::WriteLiveness() {
    uint32_t now = CSocket::Tick();
    if (LivenessWritten_ && now - LivenessTick_ <= kLivenessMs) return;
    LivenessWritten_ = true;
    LivenessTick_ = now;
    char line[160];
    std::snprintf(line, sizeof line,
                  "NetWriterPool_Normal is Living! --- CNetWriter Num = %d     m_NetContextList Num = %d",
                  Writers_.Count(), Server_ != nullptr ? Server_->Packets().Count() : 0);
    NetTrace::Line(line);
    if (Server_ != nullptr) {
        Server_->Log("SVRRuning", line);
        Server_->WriterPoolAlive = now;
    }
}

void CNetWriterPool::DeleteDiscarded() {
    CPacketList& packets = Server_->Packets();
    while (CNetPacket* discarded = packets.TakeDiscarded()) packets.Remove(discarded);
}

CNetPacket* CNetWriterPool::TakeAnswer() {
    // Answers of the success path are served before those of the error path.
    CPacketList& packets = Server_->Packets();
    CNetPacket* packet = packets.TakeByStatus(PacketStatus::ReplyOK, PacketStatus::AtWriter);
    if (packet == nullptr) packet = packets.TakeByStatus(PacketStatus::ReplyError, PacketStatus::AtWriter);
    return packet;
}

void CNetWriterPool::AssignLocked(CNetWriter* writer, CNetPacket* packet) {
    packet->WriterId = writer->Index();
    writer->Assign(packet);
}

void CNetWriterPool::Dispatch() {
    if (Server_ == nullptr) return;
    DeleteDiscarded();
    for (;;) {
        CNetWriter* writer = nullptr;
        bool start = false;
        {
            std::lock_guard<std::mutex> hold(Lock_);
            if (Parked_.empty() || IsStopRequested()) return;
            CNetPacket* packet = TakeAnswer();
            if (packet == nullptr) return;
            // The one parked last: the ones a load no longer needs stay
            // parked and retire.
            writer = Parked_.back();
            Parked_.pop_back();
            AssignLocked(writer, packet);
            start = !writer->Started_;
            writer->Started_ = true;
        }
        if (start)
            writer->Resume();
        else
            writer->Unpark();
        if (NetTrace::IsOn())
            NetTrace::Line("Write Thread " + std::to_string(writer->Index()) + " Resume---------------->>>>>>\n");
    }
}

bool CNetWriterPool::NextJob(CNetWriter* writer) {
    {
        std::lock_guard<std::mutex> hold(Lock_);
        if (writer->IsStopRequested()) return false;
        // Looked for under the lock, so that an answer made ready now either
        // is found here or finds this writer parked.
        if (CNetPacket* packet = TakeAnswer()) {
            AssignLocked(writer, packet);
            return true;
        }
        Parked_.push_back(writer);
    }
    if (NetTrace::IsOn())
        NetTrace::Line("Write Thread :" + std::to_string(writer->Index()) + " Suspend------->>>>>> \n");
    // Parked; a writer parked for RetireIdle while the pool is surplus (more than 50) retires.
    for (;;) {
        if (writer->Signal_.WaitFor(RetireIdleMs_)) return !writer->IsStopRequested();
        std::lock_guard<std::mutex> hold(Lock_);
        auto parked = std::find(Parked_.begin(), Parked_.end(), writer);
        if (parked == Parked_.end()) break;  // handed a job just now: its signal is on its way
        if (!(Living_ > kParkUpTo)) continue;
        Parked_.erase(parked);
        --Living_;
        writer->SetStopFlag();
        Wake();  // the pool's next pass deletes it
        return false;
    }
    writer->WaitForWork();
    return !writer->IsStopRequested();
}

void CNetWriterPool::Run() {
    WriteLiveness();
    Writers_.DeleteFinished();
    if (Server_ == nullptr) return;
    Dispatch();
    // Answers still waiting with no writer parked: busy writers take them
    // when they finish; one more writer is added per pass meanwhile.
    CNetWriter* added = nullptr;
    {
        std::lock_guard<std::mutex> hold(Lock_);
        if (!Parked_.empty()) {
            // Every job goes straight to a parked writer: nothing for the
            // passes to do until the next liveness line (or a retiree).
            if (Writers_.Count() == Living_) RestFor(UntilLiveness());
            return;
        }
        if (IsStopRequested() || Writers_.Count() >= kMaxWriters) return;
        CNetPacket* packet = TakeAnswer();
        if (packet == nullptr) return;
        CThread* last = Writers_.Last();
        added = new CNetWriter(this, last != nullptr ? last->Index() + 1 : 0);
        Writers_.Add(added);
        ++Living_;
        AssignLocked(added, packet);
        added->Started_ = true;
    }
    added->Resume();
}

}  // namespace Zorvik
