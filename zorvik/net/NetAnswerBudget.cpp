#include "zorvik/net/NetAnswerBudget.h"

#include <algorithm>
#include <thread>

namespace Zorvik {

void CNetAnswerBudget::Change(size_t from, size_t to) {
    if (to >= from) {
        Used_ += to - from;
        return;
    }
    const size_t before = Used_.fetch_sub(from - to);
    if (before >= Total_ && before - (from - to) < Total_) RoomMade_ = true;
}

int CNetAnswerBudget::PipelinedLimit() {
    static const int limit = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    return limit;
}

bool CNetAnswerBudget::TakePipelined() {
    int running = Pipelined_.load();
    while (running < PipelinedLimit())
        if (Pipelined_.compare_exchange_weak(running, running + 1)) return true;
    return false;
}

void CNetAnswerBudget::ReleasePipelined() {
    --Pipelined_;
    RoomMade_ = true;
}

void CNetAnswerBudget::SetHooks(RoomMaker maker, Resumer resumer) {
    Maker_ = std::move(maker);
    Resumer_ = std::move(resumer);
}

bool CNetAnswerBudget::MakeRoom(CNetContext& newcomer, size_t excess) {
    return Maker_ ? Maker_(newcomer, excess) : true;
}

void CNetAnswerBudget::Resume(const CNetContext* context) {
    if (Resumer_) Resumer_(context);
}

}  // namespace Zorvik
