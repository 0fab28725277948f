#include "service/ActorPool.h"

#include "service/AccessCheck.h"
#include "service/Actor.h"
#include "service/HandlerTable.h"
#include "service/ServiceLog.h"
#include "zorvik/base/ErrorCodes.h"
#include "zorvik/base/ErrorText.h"
#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetFollower.h"
#include "zorvik/net/NetPacket.h"
#include "zorvik/net/NetTCPServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace Service {
namespace {

uint32_t TickNow() {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The operators a request names: the non-empty UCode of each record.
std::vector<std::string> Operators(Zorvik::CPack& request) {
    std::vector<std::string> codes;
    request.EndRecord();
    int records = request.GetRecordCount();
    for (int row = 1; row <= records; ++row) {
        std::string code = request.GetFieldValue("UCode", row);
        if (!code.empty() && std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    }
    return codes;
}

void Answer(Zorvik::CNetPacket* packet, const Zorvik::AnswerCode& code) {
    packet->SetReplyError(code.Code, code.Message);
}

// While an actor delivers an answer, requests of the connection that the
// answer lets run again wake no other actor for one of them: this thread
// takes a waiting request next, with no wake-up between the two.
thread_local bool t_delivering = false;
thread_local bool t_owesRequest = false;
// While an actor follows a connection: requests read behind the one it
// takes wait for that one's answer, and this thread takes them after it.
thread_local bool t_following = false;

struct ThreadFlag {
    explicit ThreadFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ThreadFlag() { flag_ = false; }
    bool& flag_;
};

}  // namespace

CActorPool::CActorPool(const CHandlerTable& table, CAccessCheck* access)
    : table_(table),
      access_(access),
      eagerActors_(std::max<int>(kStartActors, static_cast<int>(std::thread::hardware_concurrency()))),
      livenessTick_(TickNow()) {
    SetName("CActorPool");
}

CActorPool::~CActorPool() { StopAll(); }

bool CActorPool::Start() {
    for (int i = 0; i < kStartActors; ++i) {
        CActor* actor = NewActor();
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        actor->parked_ = true;  // parked before its thread ever runs
        idle_.push_back(actor);
        IdleChangedLocked();
    }
    return ActorCount() == kStartActors;
}

CActor* CActorPool::NewActor() {
    CActor* actor = nullptr;
    int index;
    {
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        index = nextIndex_++;
        auto made = std::make_unique<CActor>(this, index);
        actor = made.get();
        actors_.push_back(std::move(made));
        count_.store(static_cast<int>(actors_.size()));
    }
    TraceLine("CActor Thread  --- " + std::to_string(index) +
              "  Create========>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>");
    return actor;
}

void CActorPool::StopAll() {
    {
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        stopping_.store(true);
        for (const std::unique_ptr<CActor>& actor : actors_) actor->work_.Post();
    }
    while (NudgeFollower()) {
    }
    Stop();
    std::vector<std::unique_ptr<CActor>> actors;
    {
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        actors.swap(actors_);
        idle_.clear();
        IdleChangedLocked();
        count_.store(0);
    }
    for (std::unique_ptr<CActor>& actor : actors) {
        actor->Stop();
        actor.reset();
    }
}

void CActorPool::OnRequest(Zorvik::CNetTCPServer& server, Zorvik::CNetPacket& packet) {
    // The packet may be taken and answered by a busy actor at any moment, so
    // it is not touched here: a parked actor is told to go and take it.
    (void)server;
    (void)packet;
    if (t_following) return;
    if (stopping_.load() || HandOut()) return;
    // No actor parked: one that follows a connection comes to take it (when
    // it is not running a request of that connection meanwhile).
    NudgeFollower();
    // Every actor busy: the first to finish takes the request; the pool's
    // next pass (within one interval) adds an actor if it still waits. Only
    // a resting pool needs waking for that.
    if (resting_.exchange(false)) Wake();
}

void CActorPool::OnRequestsResumed(Zorvik::CNetTCPServer& server, int count) {
    (void)server;
    if (t_delivering && count > 0 && !t_owesRequest) {
        t_owesRequest = true;
        --count;
    }
    // Woken as for that many new requests; busy actors take the rest.
    while (count-- > 0 && !stopping_.load() && HandOut()) {
    }
    NudgeFollower();
    if (resting_.exchange(false)) Wake();
}

bool CActorPool::HandOut() {
    CActor* actor = nullptr;
    bool start = false;
    {
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        if (idle_.empty() || stopping_.load()) return false;
        // The actor parked last: actors that a load no longer needs stay
        // parked and retire.
        actor = idle_.back();
        idle_.pop_back();
        IdleChangedLocked();
        actor->parked_ = false;
        actor->coming_ = true;
        ++coming_;
        start = !actor->started_;
        actor->started_ = true;
    }
    // Out of the parked list, the actor cannot retire before it has taken
    // this signal; it is posted outside the lock, so the woken actor does
    // not wait for it.
    if (start)
        actor->Resume();
    else
        actor->work_.Post();
    return true;
}

bool CActorPool::NudgeFollower() {
    CActor* actor = nullptr;
    {
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        if (following_.empty()) return false;
        actor = following_.back();
        following_.pop_back();
        // Under the lock: the actor is not freed while it follows.
        actor->nudged_.store(true);
        actor->nudge_.Nudge();
    }
    return true;
}

int CActorPool::ParkedCount() {
    std::lock_guard<Zorvik::CShortLock> lock(mutex_);
    return static_cast<int>(idle_.size());
}

bool CActorPool::Park(CActor* actor) {
    {
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        if (stopping_.load()) return false;
        actor->parked_ = true;
        idle_.push_back(actor);
        IdleChangedLocked();
    }
    for (;;) {
        if (actor->work_.WaitFor(static_cast<int>(retireIdleMs_))) return !stopping_.load();
        // Parked long enough: above 30 actors it leaves.
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        if (!actor->parked_) break;  // handed work just now: its signal is on its way
        if (!stopping_.load() && static_cast<int>(actors_.size() - retired_) <= kMaxParked) continue;
        idle_.erase(std::remove(idle_.begin(), idle_.end(), actor), idle_.end());
        IdleChangedLocked();
        actor->parked_ = false;
        ++retired_;
        return false;
    }
    actor->work_.Wait();
    return !stopping_.load();
}

Zorvik::CNetPacket* CActorPool::TakeWaiting(CActor* actor) {
    t_owesRequest = false;
    {
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        if (actor->coming_) {
            actor->coming_ = false;
            --coming_;
        }
    }
    Zorvik::CNetTCPServer* server = server_.load();
    if (server == nullptr || stopping_.load()) return nullptr;
    return server->TakeRequest();
}

void CActorPool::Follow(CActor* actor, const std::shared_ptr<Zorvik::CNetContext>& connection) {
    Zorvik::CNetTCPServer* server = server_.load();
    if (server == nullptr || !connection || followWatch_.count() <= 0) return;
    // A request that no parked actor can take comes first. (Two pointers:
    // the function keeps them without allocating.)
    auto otherWork = [this, actor] {
        Zorvik::CNetTCPServer* waiting = server_.load();
        return actor->nudged_.load() || (waiting->MayHaveRequests() && parkedCount_.load() == 0) || stopping_.load() ||
               actor->IsStopRequested();
    };
    {
        // Listed before the looks below: a request queued meanwhile is
        // either seen by them or nudges this actor.
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        actor->nudged_.store(false);
        following_.push_back(actor);
    }
    if (!otherWork()) {
        Zorvik::CNetFollower follower(*server, connection);
        auto next = [&] {
            // Nothing stays held while this thread waits for the peer.
            actor->cork_.Release();
            ThreadFlag following(t_following);
            return follower.Next(followSpin_, followWatch_, otherWork, &actor->nudge_);
        };
        while (Zorvik::CNetPacket* packet = next()) {
            Serve(packet, actor->Index(), &actor->cork_);
            // Requests read behind it wait in the list: taken from there
            // by this thread, in their order.
            if (t_owesRequest || connection->PendingAnswers() > 0) break;
        }
    }
    std::lock_guard<Zorvik::CShortLock> lock(mutex_);
    following_.erase(std::remove(following_.begin(), following_.end(), actor), following_.end());
}

void CActorPool::Serve(Zorvik::CNetPacket* packet, int actorIndex, Zorvik::CNetAnswerCork* cork) {
    // The answer leaves from this thread once the request is done, unless
    // its connection is busy (then a writer sends it).
    struct Delivery {
        Zorvik::CNetPacket* packet;
        Zorvik::CNetAnswerCork* cork;
        ~Delivery() {
            ThreadFlag delivering(t_delivering);
            packet->DeliverAnswer(cork);
        }
    } delivery{packet, cork};
    packet->HoldAnswer();
    packet->ActorId.store(actorIndex);
    if (TraceOn()) TraceLine("CActor Thread : " + std::to_string(actorIndex) + " start--------->>>>>>>>>");
    std::string name = packet->GetRequest().GetFunNo();
    if (name.empty()) {
        Answer(packet, Zorvik::ErrRemoteObjectEmpty);
        return;
    }
    const HandlerEntry* entry = table_.Find(name);
    if (entry == nullptr) {
        Answer(packet, Zorvik::ErrRemoteObjectMissing);
        return;
    }
    if (access_ != nullptr && access_->Enabled() &&
        !access_->Allows(*entry->Name, packet->GetClientIP(), Operators(packet->GetRequest()))) {
        WriteLog("AccessCheck", "refused " + name + " from " + packet->GetClientIP());
        Answer(packet, Zorvik::ErrNoRight);
        return;
    }
    if (maxTextValue_ > 0 && packet->GetRequest().LongestValue() > maxTextValue_) {
        WriteLog("CActor", "refused " + name + " from " + packet->GetClientIP() + ": a value over " +
                               std::to_string(maxTextValue_) + " bytes");
        Answer(packet, Zorvik::ErrParameter);
        return;
    }
    // Stored whole, such a value would come back cut from every body that reads it.
    if (packet->GetRequest().HasMarkupValue()) {
        WriteLog("CActor", "refused " + name + " from " + packet->GetClientIP() + ": a value holds the body's tags");
        Answer(packet, Zorvik::ErrParameter);
        return;
    }
    // The answer is held until the handler has returned, so the packet can
    // still be looked at when the handler failed before answering.
    try {
        entry->Handler(packet);
    } catch (const Zorvik::CThreadKilled&) {
        throw;
    } catch (const std::exception& e) {
        WriteLog("CActor", "handler " + name + " failed: " + e.what());
        if (packet->GetStatus() == Zorvik::PacketStatus::AtActor) Answer(packet, Zorvik::ErrExecute);
    } catch (...) {
        WriteLog("CActor", "handler " + name + " failed: unknown exception");
        if (packet->GetStatus() == Zorvik::PacketStatus::AtActor) Answer(packet, Zorvik::ErrExecute);
    }
}

std::string CActorPool::LivenessLine() const {
    char line[96];
    std::snprintf(line, sizeof line, "CActorPool is Living! --- CActor Num = %d ", ActorCount());
    return line;
}

void CActorPool::WriteLiveness() {
    uint32_t now = TickNow();
    if (now - livenessTick_ <= livenessMs_) return;
    livenessTick_ = now;
    std::string line = LivenessLine();
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    WriteLog("SVRRuning", line);
}

void CActorPool::Reap() {
    // Joined and freed outside the lock, when this function leaves.
    std::vector<std::unique_ptr<CActor>> finished;
    {
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        for (auto it = actors_.begin(); it != actors_.end();) {
            if ((*it)->HasEnded()) {
                idle_.erase(std::remove(idle_.begin(), idle_.end(), it->get()), idle_.end());
                IdleChangedLocked();
                finished.push_back(std::move(*it));
                it = actors_.erase(it);
                if (retired_ > 0) --retired_;
            } else {
                ++it;
            }
        }
        count_.store(static_cast<int>(actors_.size()));
    }
}

// One pass: liveness line, retired actors freed, and a waiting request
// that no parked actor was told about gets one (a new actor when none is
// parked, at most one a pass interval). With nothing in flight the pool
// rests until its next liveness line; a request wakes it.
void CActorPool::Run() {
    try {
        WriteLiveness();
        Reap();
        Zorvik::CNetTCPServer* server = server_.load();
        if (server == nullptr || stopping_.load() || !server->HasRequests()) {
            Rest();
            return;
        }
        if (HandOut()) return;
        // Up to one actor a processor, a request that waits with every
        // actor busy makes a new one at once. Beyond that, busy actors take
        // waiting requests as they finish: the pool grows only when a
        // request has waited a whole pass interval, so a load the actors
        // keep up with makes no new thread.
        if (ActorCount() >= eagerActors_ && server->OldestRequestWait() < static_cast<uint32_t>(Interval())) return;
        uint32_t now = TickNow();
        if (now - grownTick_ < static_cast<uint32_t>(Interval())) return;
        {
            // An actor on its way takes the request.
            std::lock_guard<Zorvik::CShortLock> lock(mutex_);
            if (coming_ > 0) return;
        }
        grownTick_ = now;
        TraceLine("Find idle actorthread and create new actorthread.\n\n");
        CActor* actor = NewActor();
        TraceLine("new actor thread" + std::to_string(actor->Index()));
        {
            std::lock_guard<Zorvik::CShortLock> lock(mutex_);
            actor->started_ = true;
            actor->coming_ = true;
            ++coming_;
        }
        actor->Resume();
    } catch (const Zorvik::CThreadKilled&) {
        throw;
    } catch (...) {
        // A failed pass ends only this pass; the request waits for the next.
        Zorvik::ReportFailure("CActorPool::Run", Zorvik::CurrentExceptionText() + "; the pass ends");
    }
}

void CActorPool::Rest() {
    // Marked before the looks below: a request queued meanwhile is either
    // seen here or wakes the pool (OnRequest).
    resting_.store(true);
    {
        std::lock_guard<Zorvik::CShortLock> lock(mutex_);
        if (retired_ > 0) return;  // retired actors to free on the next pass
    }
    Zorvik::CNetTCPServer* server = server_.load();
    if (server != nullptr && server->UnansweredCount() > 0) return;
    uint32_t elapsed = TickNow() - livenessTick_;
    uint32_t due = elapsed < livenessMs_ ? livenessMs_ - elapsed + 1 : 1;
    RestFor(static_cast<int>(std::max<uint32_t>(due, static_cast<uint32_t>(Interval()))));
}

}  // namespace Service
