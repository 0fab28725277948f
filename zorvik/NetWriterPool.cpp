/*
 * Matches answered packets with writer threads. A pass of Run writes a liveness line when one is
 * due, deletes finished writers, then loops over discarded packets, successful answers and failed
 * ones until a round achieves nothing or a stop is requested. HandOut marks a packet with its
 * writer's index and a status; the writer checks both before sending, so they must be set before
 * Resume.
 */
#include "zorvik/NetWriterPool.h"

#include "zorvik/NetPacket.h"
#include "zorvik/NetTCPServer.h"
#include "zorvik/NetTrace.h"
#include "zorvik/NetWriter.h"
#include "zorvik/Socket.h"

#include <cstdio>
#include <string>

namespace Zorvik {

CNetWriterPool::CNetWriterPool() = default;

CNetWriterPool::~CNetWriterPool() {
    // The pool thread ends before its writers, since it hands them packets and adds new ones.
    Stop();
    Writers_.StopAll();
}

bool CNetWriterPool::CreateWriters(int count) {
    for (int i = 0; i < count; ++i) {
        Writers_.Add(new CNetWriter(this, i));
        NetTrace::Line("Write Thread--- " + std::to_string(i) + " Create========>>>>>>>>>>>>>>>>>>>>\n");
    }
    return Writers_.Count() == count;
}

CNetWriter* CNetWriterPool::NewWriter() {
    CThread* last = Writers_.Last();
    auto* writer = new CNetWriter(this, last != nullptr ? last->Index() + 1 : 0);
    Writers_.Add(writer);
    return writer;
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

void CNetWriterPool::Run() {
    WriteLiveness();
    Writers_.DeleteFinished();
    if (Server_ == nullptr) return;
    CPacketList& packets = Server_->Packets();
    for (;;) {
        bool progress = false;
        while (CNetPacket* discarded = packets.FindByStatus(CNetPacket::kDiscard)) {
            packets.Remove(discarded);
            progress = true;
        }
        // Answers of the success path are served before those of the error path.
        progress = HandOut(CNetPacket::kReplyOK) || progress;
        progress = HandOut(CNetPacket::kReplyError) || progress;
        if (!progress || IsStopRequested()) return;
    }
}

bool CNetWriterPool::HandOut(int status) {
    CNetPacket* packet = Server_->Packets().FindByStatus(status);
    if (packet == nullptr) return false;
    auto* writer = static_cast<CNetWriter*>(Writers_.GetIdle());
    if (writer == nullptr) {
        // At 100 writers with none idle, the packet keeps its status for a later pass.
        if (Writers_.Count() >= kMaxWriters) return false;
        writer = NewWriter();
    }
    packet->WriterId = writer->Index();
    packet->SetStatus(CNetPacket::kAtWriter);
    writer->Assign(packet);
    if (!writer->Resume()) {
        // The hand-over is undone in full, so that the packet can be found under its old status
        // again and the writer keeps no pointer to it.
        writer->Assign(nullptr);
        packet->WriterId = -1;
        packet->SetStatus(status);
        return false;
    }
    NetTrace::Line("Write Thread " + std::to_string(writer->Index()) + " Resume---------------->>>>>>\n");
    return true;
}

}  // namespace Zorvik
