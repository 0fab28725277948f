/*
 * Keeps a byte count against a total and a count of pipelined slots, and sets roomMade_ when
 * either gives room back. Making room and resuming are left to the hooks. Without a room maker,
 * MakeRoom answers true.
 */
#include "zorvik/net/NetAnswerBudget.h"

#include <algorithm>
#include <thread>

namespace Zorvik {

void CNetAnswerBudget::Change(size_t from, size_t to) {
    if (to >= from) {
        used_ += to - from;
        return;
    }
    const size_t before = used_.fetch_sub(from - to);
    // Set only on crossing the total: with 100, going from 120 to 90 sets it, from 90 to 80 does
    // not.
    if (before >= total_ && before - (from - to) < total_) roomMade_ = true;
}

int CNetAnswerBudget::PipelinedLimit() {
    static const int limit = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
    return limit;
}

bool CNetAnswerBudget::TakePipelined() {
    int running = pipelined_.load();
    while (running < PipelinedLimit())
        if (pipelined_.compare_exchange_weak(running, running + 1)) return true;
    return false;
}

void CNetAnswerBudget::ReleasePipelined() {
    --pipelined_;
    roomMade_ = true;
}

void CNetAnswerBudget::SetHooks(RoomMaker maker, Resumer resumer) {
    maker_ = std::move(maker);
    resumer_ = std::move(resumer);
}

bool CNetAnswerBudget::MakeRoom(CNetContext& newcomer, size_t excess) {
    return maker_ ? maker_(newcomer, excess) : true;
}

void CNetAnswerBudget::Resume(const CNetContext* context) {
    if (resumer_) resumer_(context);
}

}  // namespace Zorvik
