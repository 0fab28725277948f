#include "service/Actor.h"

#include "service/ActorPool.h"

namespace Service {

CActor::CActor(CActorPool* pool, int index) : pool_(pool) {
    SetIndex(index);
    SetName("CActor " + std::to_string(index));
}

CActor::~CActor() {
    Quit();
    Stop();
}

void CActor::Notify() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        notified_ = true;
    }
    work_.notify_one();
    if (!started_.exchange(true)) {
        Resume();
        Wake();  // the first pass at once, not after an interval
    }
}

void CActor::Quit() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    work_.notify_one();
}

void CActor::WaitForWork() {
    std::unique_lock<std::mutex> lock(mutex_);
    work_.wait(lock, [this] { return notified_ || quit_; });
    notified_ = false;
}

// One pass lasts as long as requests keep coming: serve every waiting
// request, park, and go on when notified. Leaving Run only to stop or
// retire keeps the 10 ms pass interval out of every request's way.
void CActor::Run() {
    for (;;) {
        if (IsStopRequested()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (quit_) return;
        }
        if (Zorvik::CNetPacket* packet = pool_->TakeWaiting()) {
            pool_->Serve(packet, Index());
            continue;
        }
        if (!pool_->Park(this)) {
            SetStopFlag();  // retire: the pool deletes the finished actor
            return;
        }
        WaitForWork();
    }
}

}  // namespace Service
