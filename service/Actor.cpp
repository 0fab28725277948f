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
void CActor::Run() {
    for (;;) {
        if (IsStopRequested()) return;
        if (Zorvik::CNetPacket* packet = pool_->TakeWaiting(this)) {
            // Kept: the packet is gone once answered.
            std::shared_ptr<Zorvik::CNetContext> connection = packet->GetConnection();
            pool_->Serve(packet, Index());
            pool_->Follow(this, connection);
            continue;
        }
        if (!pool_->Park(this)) {
            SetStopFlag();  // retire: the pool deletes the finished actor
            return;
        }
    }
}

}  // namespace Service
