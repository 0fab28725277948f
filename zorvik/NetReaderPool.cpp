/*
 * Matches readable connections with reader threads. Each pass of Run reports that the pool is
 * alive, deletes finished readers and then hands out connections until none is readable, no reader
 * can take one or a stop is requested. A connection is claimed by moving it from readable to
 * reading, so a close in between wins.
 */
#include "zorvik/NetReaderPool.h"

#include "zorvik/NetContext.h"
#include "zorvik/NetReader.h"
#include "zorvik/NetTCPServer.h"
#include "zorvik/NetTrace.h"
#include "zorvik/Socket.h"

#include <cstdio>
#include <string>

namespace Zorvik {

CNetReaderPool::CNetReaderPool() = default;

CNetReaderPool::~CNetReaderPool() {
    // The pool's own thread goes first, so that it cannot hand work to readers being stopped.
    Stop();
    Readers_.StopAll();
}

bool CNetReaderPool::CreateReaders(int count) {
    for (int i = 0; i < count; ++i) {
        Readers_.Add(new CNetReader(this, i));
        NetTrace::Line("Read Thread--- " + std::to_string(i) +
                       " Create========>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>\n");
    }
    // Holds only if the list was empty before the call.
    return Readers_.Count() == count;
}

CNetReader* CNetReaderPool::NewReader() {
    CThread* last = Readers_.Last();
    // One above the last index, so 7 is followed by 8; readers recognise their connection by this
    // number.
    auto* reader = new CNetReader(this, last != nullptr ? last->Index() + 1 : 0);
    Readers_.Add(reader);
    return reader;
}

void CNetReaderPool::WriteLiveness() {
    uint32_t now = CSocket::Tick();
    // Unsigned subtraction survives the tick's wrap: from 0xFFFFFFFB to 5 gives 10.
    if (LivenessWritten_ && now - LivenessTick_ <= kLivenessMs) return;
    LivenessWritten_ = true;
    LivenessTick_ = now;
    char line[160];
    std::snprintf(line, sizeof line, "NetReaderPool_Normal is Living! --- CNetReader Num = %d    SocketList Num = %d",
                  Readers_.Count(), Server_ != nullptr ? Server_->Contexts().Count() : 0);
    NetTrace::Line(line);
    if (Server_ != nullptr) {
        Server_->Log("SVRRuning", line);
        Server_->ReaderPoolAlive = now;
    }
}

void CNetReaderPool::Run() {
    WriteLiveness();
    Readers_.DeleteFinished();
    if (Server_ == nullptr) return;
    while (!IsStopRequested() && HandOut()) {
    }
}

// Hands the oldest readable connection to a reader; false when there is
// none or every reader is busy.
bool CNetReaderPool::HandOut() {
    std::shared_ptr<CNetContext> context = Server_->Contexts().FindReadable();
    if (!context) return false;
    auto* reader = static_cast<CNetReader*>(Readers_.GetIdle());
    if (reader == nullptr) {
        NetTrace::Line("CNetReader* _Reader= GetIdle(); 找不到读线程  ");
        if (Readers_.Count() < kMaxReaders) reader = NewReader();
    }
    if (reader == nullptr || !context->ChangeState(CNetContext::kReadable, CNetContext::kReading)) {
        // Every reader busy (it stays readable and is found again when one
        // parks), or it was closed meanwhile.
        context->Taken = false;
        // With a reader at hand only this connection fell away, so the loop tries the next; with
        // none it ends.
        return reader != nullptr;
    }
    // Set before Resume, because the reader skips a connection whose ReaderId is not its own
    // index.
    context->ReaderId = reader->Index();
    reader->Assign(context);
    if (!reader->Resume()) {
        // Undoes the hand-out; SetState leaves a connection closed meanwhile as it is.
        reader->Assign(nullptr);
        context->ReaderId = -1;
        context->Taken = false;
        context->SetState(CNetContext::kReadable);
        return false;
    }
    NetTrace::Line("Read Thread " + std::to_string(reader->Index()) + " Resume-------->>>>\n");
    return true;
}

}  // namespace Zorvik
