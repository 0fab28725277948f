#include "zorvik/net/NetReaderPool.h"

#include "zorvik/net/NetContext.h"
#include "zorvik/net/NetContextList.h"
#include "zorvik/net/NetReader.h"
#include "zorvik/net/NetTCPServer.h"
#include "zorvik/base/NetTrace.h"
#include "zorvik/net/Socket.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Zorvik {

CNetReaderPool::CNetReaderPool() = default;

CNetReaderPool::~CNetReaderPool() {
    Stop();
    StopReaders();
}

bool CNetReaderPool::CreateReaders(int count) {
    std::lock_guard<std::mutex> hold(Lock_);
    for (int i = 0; i < count; ++i) {
        auto* reader = new CNetReader(this, i);
        Readers_.Add(reader);
        Parked_.push_back(reader);
        ++Living_;
        NetTrace::Line("Read Thread--- " + std::to_string(i) + " Create========>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>\n");
    }
    return Readers_.Count() == count;
}

void CNetReaderPool::StopReaders() {
    {
        std::lock_guard<std::mutex> hold(Lock_);
        Parked_.clear();
    }
    Readers_.ForEach([](CThread* thread) {
        thread->SetStopFlag();
        static_cast<CNetReader*>(thread)->Release();
    });
    Readers_.StopAll();
}

int CNetReaderPool::ParkedCount() {
    std::lock_guard<std::mutex> hold(Lock_);
    return static_cast<int>(Parked_.size());
}

int CNetReaderPool::UntilLiveness() const {
    uint32_t elapsed = CSocket::Tick() - LivenessTick_;
    return elapsed < kLivenessMs ? static_cast<int>(kLivenessMs - elapsed) + 1 : 1;
}

void CNetReaderPool::WriteLiveness() {
    uint32_t now = CSocket::Tick();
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

std::shared_ptr<CNetContext> CNetReaderPool::TakeReadable() {
    if (Server_ == nullptr) return nullptr;
    while (std::shared_ptr<CNetContext> context = Server_->Contexts().FindReadable()) {
        if (context->ChangeState(CNetContext::kReadable, CNetContext::kReading)) return context;
        context->Taken = false;  // closed meanwhile
    }
    return nullptr;
}

void CNetReaderPool::AssignLocked(CNetReader* reader, std::shared_ptr<CNetContext> context) {
    context->ReaderId = reader->Index();
    reader->Assign(std::move(context));
}

void CNetReaderPool::Wake(CNetReader* reader, bool start) {
    if (start)
        reader->Resume();
    else
        reader->Unpark();
    if (NetTrace::IsOn()) NetTrace::Line("Read Thread " + std::to_string(reader->Index()) + " Resume-------->>>>\n");
}

void CNetReaderPool::Dispatch() {
    for (;;) {
        CNetReader* reader = nullptr;
        bool start = false;
        {
            std::lock_guard<std::mutex> hold(Lock_);
            if (Parked_.empty() || IsStopRequested()) return;
            std::shared_ptr<CNetContext> context = TakeReadable();
            if (!context) return;
            // The one parked last: the ones a load no longer needs stay
            // parked and retire.
            reader = Parked_.back();
            Parked_.pop_back();
            AssignLocked(reader, std::move(context));
            start = !reader->Started_;
            reader->Started_ = true;
        }
        Wake(reader, start);
    }
}

bool CNetReaderPool::NextJob(CNetReader* reader) {
    {
        std::lock_guard<std::mutex> hold(Lock_);
        if (reader->IsStopRequested()) return false;
        // Looked for under the lock, so that a connection turning readable
        // now either is found here or finds this reader parked.
        if (std::shared_ptr<CNetContext> context = TakeReadable()) {
            AssignLocked(reader, std::move(context));
            return true;
        }
        Parked_.push_back(reader);
    }
    if (NetTrace::IsOn()) NetTrace::Line("Read Thread " + std::to_string(reader->Index()) + " Suspend-------->>>>\n");
    // Parked; a reader parked for RetireIdle while the pool is surplus (16 or more) retires.
    for (;;) {
        if (reader->Signal_.WaitFor(RetireIdleMs_)) return !reader->IsStopRequested();
        std::lock_guard<std::mutex> hold(Lock_);
        auto parked = std::find(Parked_.begin(), Parked_.end(), reader);
        if (parked == Parked_.end()) break;  // handed a job just now: its signal is on its way
        if (!(Living_ >= kParkBelow)) continue;
        Parked_.erase(parked);
        --Living_;
        reader->SetStopFlag();
        CThread::Wake();  // the pool's next pass deletes it
        return false;
    }
    reader->WaitForWork();
    return !reader->IsStopRequested();
}

void CNetReaderPool::Run() {
    WriteLiveness();
    Readers_.DeleteFinished();
    if (Server_ == nullptr) return;
    Dispatch();
    // Connections still waiting with no reader parked: busy readers take
    // them when they finish; one more reader is added per pass meanwhile.
    CNetReader* added = nullptr;
    {
        std::lock_guard<std::mutex> hold(Lock_);
        if (!Parked_.empty()) {
            // Every job goes straight to a parked reader: nothing for the
            // passes to do until the next liveness line (or a retiree).
            if (Readers_.Count() == Living_) RestFor(UntilLiveness());
            return;
        }
        if (IsStopRequested()) return;
        std::shared_ptr<CNetContext> context = TakeReadable();
        if (!context) return;
        NetTrace::Line("CNetReader* _Reader= GetIdle(); 找不到读线程  ");
        if (Readers_.Count() >= kMaxReaders) {
            // Stays readable for the first reader that finishes.
            context->Taken = false;
            if (context->ChangeState(CNetContext::kReading, CNetContext::kReadable))
                Server_->Contexts().MarkReadable(context);
            return;
        }
        CThread* last = Readers_.Last();
        added = new CNetReader(this, last != nullptr ? last->Index() + 1 : 0);
        Readers_.Add(added);
        ++Living_;
        AssignLocked(added, std::move(context));
        added->Started_ = true;
    }
    Wake(added, true);
}

}  // namespace Zorvik
