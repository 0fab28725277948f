#pragma once
// The tests' one view inside a CNetTCPServer: its packet and connection
// lists and its three pools, which the server's public face keeps to itself.
// Only tests use it; the service and the benchmarks see the public face.

#include "zorvik/net/NetContextList.h"
#include "zorvik/net/NetReaderPool.h"
#include "zorvik/net/NetServerCore.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/net/NetWorkerPool.h"
#include "zorvik/net/NetWriterPool.h"
#include "zorvik/net/PacketList.h"

namespace Zorvik {

class CNetTCPServerProbe {
public:
    explicit CNetTCPServerProbe(CNetTCPServer& server) : core_(CNetServerCore::Of(server)) {}

    CPacketList& Packets() const { return core_.Packets(); }
    CNetContextList& Contexts() const { return core_.Contexts(); }
    CNetReaderPool& ReaderPool() const { return core_.ReaderPool(); }
    CNetWriterPool& WriterPool() const { return core_.WriterPool(); }
    CNetWorkerPool& WorkerPool() const { return core_.WorkerPool(); }

private:
    CNetServerCore& core_;
};

}  // namespace Zorvik
