#include "zorvik/net/NetWriter.h"

#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetServerCore.h"
#include "zorvik/base/ErrorText.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetWriterPool.h"

#include <string>

namespace Zorvik {

CNetWriter::CNetWriter(CNetWriterPool* pool, int index) : pool_(pool) {
    SetIndex(index);
    SetName("CNetWriter " + std::to_string(index));
    // A writer sends as soon as it is started, never after a pause.
    SetInterval(0);
}

CNetWriter::~CNetWriter() { Stop(); }

void CNetWriter::Run() {
    do {
        CNetPacket* packet = packet_;
        packet_ = nullptr;
        CNetServerCore* server = pool_->GetServer();
        if (packet == nullptr || server == nullptr) continue;
        if (packet->GetStatus() == PacketStatus::AtWriter && packet->WriterId == Index()) {
            const bool trace = NetTrace::IsOn();
            if (trace) NetTrace::Line("Write Thread :" + std::to_string(Index()) + " Start------->>>>>> \n");
            try {
                WriteFrame(packet);
            } catch (...) {
                // Sent at most once: the packet goes below all the same.
                ReportFailure("CNetWriter: WriteFrame to " + packet->GetClientIP(), CurrentExceptionText());
            }
            if (trace) NetTrace::Line("Write Thread :" + std::to_string(Index()) + " End------->>>>>> \n");
        }
        // Sent at most once: a failed or cut-short answer is not repeated.
        server->Packets().Remove(packet);
    } while (pool_->NextJob(this));
}

int CNetWriter::WriteFrame(CNetPacket* packet) {
    if (packet == nullptr) return 0;
    int sent = packet->SendAnswer();
    if (sent == CSocket::kConnectionFailure) return CSocket::kConnectionFailure;
    return sent > 0 ? 1 : 0;
}

}  // namespace Zorvik
