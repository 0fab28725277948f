/*
 * Gives the shared pool its reader side: jobs are readable connections from the server's list,
 * claimed by a change of state and stamped with the reader's index.
 */
#include "zorvik/net/NetReaderPool.h"

#include "zorvik/base/NetTrace.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetContextList.h"
#include "zorvik/net/NetServerCore.h"

#include <cstdio>

namespace Zorvik {

namespace {

constexpr CNetPoolTraceWords kReaderTrace = {
    {"Read Thread--- ", " Create========>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>\n"},
    {"Read Thread ", " Resume-------->>>>\n"},
    {"Read Thread ", " Suspend-------->>>>\n"},
};

}  // namespace

CNetReaderPool::CNetReaderPool() : CNetPool(kMaxReaders, kReaderTrace) {}

CNetReaderPool::~CNetReaderPool() {
    // The pool's own pass can add readers, so it has to end before they are deleted.
    Stop();
    StopReaders();
}

std::shared_ptr<CNetContext> CNetReaderPool::TakeJob() {
    if (server_ == nullptr) return nullptr;
    // Only a connection that goes from Readable to Reading is handed out. One that fails the
    // change is let go and the search continues, so null means that no candidate was left.
    while (std::shared_ptr<CNetContext> context = server_->Contexts().FindReadable()) {
        if (context->ChangeState(CNetContext::State::Readable, CNetContext::State::Reading)) return context;
        context->Taken = false;  // closed meanwhile
    }
    return nullptr;
}

bool CNetReaderPool::JobWaiting() { return server_ != nullptr && server_->Contexts().MayHaveReadable(); }

void CNetReaderPool::Stamp(CNetReader& reader, std::shared_ptr<CNetContext>& context) {
    // CNetReader::Run compares this with its own index before it reads.
    context->ReaderId = reader.Index();
}

std::string CNetReaderPool::LivenessLine(uint32_t now) {
    char line[160];
    std::snprintf(line, sizeof line, "NetReaderPool_Normal is Living! --- CNetReader Num = %d    SocketList Num = %d",
                  workers_.Count(), server_ != nullptr ? server_->Contexts().Count() : 0);
    if (server_ != nullptr) server_->ReaderPoolAlive = now;
    return line;
}

void CNetReaderPool::NoneParked() { NetTrace::Line("CNetReader* _Reader= GetIdle(); 找不到读线程  "); }

}  // namespace Zorvik
