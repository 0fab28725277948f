#include "zorvik/net/NetAnswerCork.h"

#include "zorvik/net/NetContext.h"

namespace Zorvik {

CNetAnswerCork::~CNetAnswerCork() { Release(); }

bool CNetAnswerCork::MayHold(const std::shared_ptr<CNetContext>& connection) {
    // The answer being sent is still counted among the pending ones.
    if (!connection || connection->PendingAnswers() <= 1) {
        // Its send pushes what this thread held of the connection.
        if (held_ == connection) held_.reset();
        return false;
    }
    if (held_ != connection) {
        Release();
        held_ = connection;
    }
    return true;
}

void CNetAnswerCork::Release(const CNetContext* next) {
    if (!held_ || held_.get() == next) return;
    // A request of the connection that another thread runs was taken after
    // the held answer was sent; its answer takes the held bytes along.
    if (held_->Running.load() == 0) held_->PushHeld();
    held_.reset();
}

}  // namespace Zorvik
