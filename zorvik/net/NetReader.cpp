/*
 * Runs a reader's loop: take the connection left in context_, read one frame from it, pass the
 * result to NetIntake::Finish, then ask the pool's NextJob, which assigns another connection,
 * parks the reader on signal_ or ends the loop.
 */
#include "zorvik/net/NetReader.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetIntake.h"
#include "zorvik/net/NetReaderPool.h"
#include "zorvik/net/NetServerCore.h"
#include "zorvik/base/ErrorText.h"
#include "zorvik/base/NetTrace.h"

#include <string>

namespace Zorvik {

CNetReader::CNetReader(CNetReaderPool* pool, int index) : pool_(pool) {
    SetIndex(index);
    SetName("CNetReader " + std::to_string(index));
    // A reader runs its job as soon as it is resumed, never after a pause.
    SetInterval(0);
}

CNetReader::~CNetReader() { Stop(); }

void CNetReader::Unpark() { signal_.Post(); }

void CNetReader::Run() {
    do {
        // Moved into a local that dies before NextJob is called, so a parked reader keeps no
        // connection alive.
        std::shared_ptr<CNetContext> context = std::move(context_);
        context_.reset();
        if (!context) continue;
        // The pool set both at the hand-out; if either has changed since, the connection is
        // released unread.
        if (context->GetState() == CNetContext::State::Reading && context->ReaderId == Index()) {
            const bool trace = NetTrace::IsOn();
            if (trace) NetTrace::Line("Read Thread " + std::to_string(Index()) + " Start-------->>>>\n");
            int result = 0;
            // An exception counts as result 0, so Finish still runs and the reader goes on to its
            // next job.
            try {
                result = ReadFrame(context);
            } catch (...) {
                ReportFailure("CNetReader: ReadFrame from " + context->GetPeerIP(), CurrentExceptionText());
                result = 0;
            }
            Finish(context, result);
            if (trace) NetTrace::Line("Read Thread " + std::to_string(Index()) + " End-------->>>>\n");
        } else {
            context->ReaderId = -1;
            context->Taken = false;
        }
    } while (pool_->NextJob(this));
}

void CNetReader::Finish(const std::shared_ptr<CNetContext>& context, int result) { NetIntake::Finish(context, result); }

int CNetReader::ReadFrame(const std::shared_ptr<CNetContext>& context) {
    CNetServerCore* server = pool_->GetServer();
    if (server == nullptr) return 0;
    return NetIntake::ReadFrame(*server, context, buffer_);
}

}  // namespace Zorvik
