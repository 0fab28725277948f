#include "service/Actor.h"

#include "service/ActorPool.h"
#include "zorvik/net/NetPacket.h"

namespace Service {

CActor::CActor(CActorPool* pool, int index) : pool_(pool) {
    SetIndex(index);
    SetName("CActor " + std::to_string(index));
}

CActor::~CActor() { Stop(); }

// One pass lasts as long as requests keep coming: serve every waiting
// request, park, and go on when handed work. Leaving Run only to stop or
// retire keeps the 10 ms pass interval out of every request's way.
// A request waiting when one is done is taken before the connection is
// followed: this thread is awake, a parked one would first have to wake up.
void CActor::Run() {
    std::shared_ptr<Zorvik::CNetContext> last;
    for (;;) {
        if (IsStopRequested()) return;
        if (Zorvik::CNetPacket* packet = pool_->TakeWaiting(this)) {
            // Kept: the packet is gone once answered.
            last = packet->GetConnection();
            cork_.Release(last.get());
            pool_->Serve(packet, Index(), &cork_);
            continue;
        }
        cork_.Release();
        if (last) {
            pool_->Follow(this, last);
            last.reset();
            continue;
        }
        if (!pool_->Park(this)) {
            SetStopFlag();  // retire: the pool deletes the finished actor
            return;
        }
    }
}

}  // namespace Service
