/*
 * Sends one packet per resume: Run takes the packet that the pool assigned, sends its answer,
 * removes it from the server's list, then parks in Suspend until the next one. A stop request or a
 * surplus of writers ends the loop instead.
 */
#include "zorvik/NetWriter.h"

#include "zorvik/NetPacket.h"
#include "zorvik/NetTCPServer.h"
#include "zorvik/NetTrace.h"
#include "zorvik/NetWriterPool.h"

#include <string>

namespace Zorvik {

CNetWriter::CNetWriter(CNetWriterPool* pool, int index) : Pool_(pool) {
    SetIndex(index);
    // A writer sends as soon as it is resumed, never after a pause.
    SetInterval(0);
}

CNetWriter::~CNetWriter() { Stop(); }

void CNetWriter::Run() {
    const std::string id = std::to_string(Index());
    for (;;) {
        CNetPacket* packet = Packet_;
        // Cleared at once, so a resume without a new packet cannot reach the deleted one.
        Packet_ = nullptr;
        CNetTCPServer* server = Pool_->GetServer();
        if (packet != nullptr && server != nullptr) {
            if (packet->GetStatus() == CNetPacket::kAtWriter && packet->WriterId == Index()) {
                NetTrace::Line("Write Thread :" + id + " Start------->>>>>> \n");
                // An exception must not end the thread or skip the removal below.
                try {
                    WriteFrame(packet);
                } catch (...) {
                }
                NetTrace::Line("Write Thread :" + id + " End------->>>>>> \n");
            }
            // Sent at most once: a failed or cut-short answer is not repeated.
            server->Packets().Remove(packet);
        }
        if (IsStopRequested()) return;
        // Count includes this writer: at 51 it retires, at 50 it parks. The wake-up lets the pool
        // delete it.
        if (Pool_->Count() > CNetWriterPool::kParkUpTo) {
            SetStopFlag();
            Pool_->Wake();
            return;
        }
        NetTrace::Line("Write Thread :" + id + " Suspend------->>>>>> \n");
        Suspend();
        if (IsStopRequested()) return;
    }
}

int CNetWriter::WriteFrame(CNetPacket* packet) {
    if (packet == nullptr) return 0;
    int sent = packet->SendAnswer();
    if (sent == CSocket::kConnectionFailure) return CSocket::kConnectionFailure;
    return sent > 0 ? 1 : 0;
}

}  // namespace Zorvik
