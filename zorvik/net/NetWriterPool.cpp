/*
 * Supplies the writer-specific steps of CNetPool: discarded packets are deleted, a ready answer is
 * taken from the server's packet list, and the writer's index is stamped on it before CNetWriter
 * sends it.
 */
#include "zorvik/net/NetWriterPool.h"

#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetServerCore.h"
#include "zorvik/net/PacketList.h"

#include <cstdio>

namespace Zorvik {

namespace {

constexpr CNetPoolTraceWords kWriterTrace = {
    {"Write Thread--- ", " Create========>>>>>>>>>>>>>>>>>>>>\n"},
    {"Write Thread ", " Resume---------------->>>>>>\n"},
    {"Write Thread :", " Suspend------->>>>>> \n"},
};

}  // namespace

CNetWriterPool::CNetWriterPool() : CNetPool(kMaxWriters, kWriterTrace) {}

CNetWriterPool::~CNetWriterPool() {
    // The pool's own pass may add writers, so it ends before they are stopped.
    Stop();
    StopWriters();
}

void CNetWriterPool::BeforeDispatch() {
    CPacketList& packets = server_->Packets();
    while (CNetPacket* discarded = packets.TakeDiscarded()) packets.Remove(discarded);
}

CNetPacket* CNetWriterPool::TakeJob() {
    // Answers of the success path are served before those of the error path.
    CPacketList& packets = server_->Packets();
    // Moving the status to AtWriter under the list's lock keeps two writers from taking the same
    // answer.
    CNetPacket* packet = packets.TakeByStatus(PacketStatus::ReplyOK, PacketStatus::AtWriter);
    if (packet == nullptr) packet = packets.TakeByStatus(PacketStatus::ReplyError, PacketStatus::AtWriter);
    return packet;
}

bool CNetWriterPool::JobWaiting() { return server_->Packets().MayHaveAnswers(); }

// CNetWriter::Run sends only when this index equals its own; a packet with another index would be
// removed unsent.
void CNetWriterPool::Stamp(CNetWriter& writer, CNetPacket*& packet) { packet->WriterId = writer.Index(); }

std::string CNetWriterPool::LivenessLine(uint32_t now) {
    char line[160];
    std::snprintf(line, sizeof line,
                  "NetWriterPool_Normal is Living! --- CNetWriter Num = %d     m_NetContextList Num = %d",
                  workers_.Count(), server_ != nullptr ? server_->Packets().Count() : 0);
    if (server_ != nullptr) server_->WriterPoolAlive = now;
    return line;
}

}  // namespace Zorvik
