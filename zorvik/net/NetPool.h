#pragma once
// What the reader and the writer pools share: a list of worker threads of
// one kind, the parked ones, the hand-out of waiting jobs to parked workers,
// a worker's own turn to its next job, the retirement of surplus workers
// parked a while, and the pool's pass (every 10 ms): the liveness line, the
// deletion of retired workers and one more worker while jobs wait and none
// is parked.
//
// Worker is a CThread with Index(), Assign(Job), Unpark(), Release() and
// WaitForWork(), and signal_ (its parking) and started_ (under the pool's
// lock) for the pool. Job is a pointer type: empty when there is none.

#include "zorvik/base/NetTrace.h"
#include "zorvik/base/Thread.h"
#include "zorvik/base/ThreadList.h"
#include "zorvik/net/NetParking.h"
#include "zorvik/net/NetServerCore.h"
#include "zorvik/net/Socket.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Zorvik {

// What a pool's trace lines put before and after a worker's index when the
// worker is created, resumed and suspended.
struct CNetPoolTraceWords {
    struct Line {
        const char* before;
        const char* after;
    };
    Line create;
    Line resume;
    Line suspend;
};

template <class Worker, class Job>
class CNetPool : public CThread {
public:
    static constexpr uint32_t kLivenessMs = 20000;
    static constexpr int kRetireIdleMs = 10000;

    // Owner, before Start.
    void SetServer(CNetServerCore* server) { server_ = server; }
    CNetServerCore* GetServer() const { return server_; }
    // Owner, before the pool runs (tests): how long a parked worker waits
    // before it may retire.
    void SetRetireIdle(int ms) { retireIdleMs_ = ms; }

    // Any thread: hands waiting jobs to parked workers now.
    void Dispatch() {
        if (server_ == nullptr) return;
        BeforeDispatch();
        for (;;) {
            Worker* worker = nullptr;
            bool start = false;
            {
                std::lock_guard<std::mutex> hold(lock_);
                if (parked_.empty() || IsStopRequested()) return;
                Job job = TakeJob();
                if (!job) return;
                // The one parked last: the ones a load no longer needs stay
                // parked and retire.
                worker = parked_.back();
                parked_.pop_back();
                AssignLocked(worker, std::move(job));
                start = !worker->started_;
                worker->started_ = true;
            }
            WakeWorker(worker, start);
        }
    }

    // Worker thread, after its job: takes the next job for it (true), or
    // parks it (waits until a hand-out or the stop) or retires it (false;
    // its stop flag is set).
    bool NextJob(Worker* worker) {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (worker->IsStopRequested()) return false;
            // Looked for under the lock, so that a job coming now either is
            // found here or finds this worker parked.
            if (Job job = TakeJob()) {
                AssignLocked(worker, std::move(job));
                return true;
            }
            parked_.push_back(worker);
        }
        if (NetTrace::IsOn()) NetTrace::Line(TraceText(Trace::Suspend, worker->Index()));
        // Parked; a worker parked for RetireIdle while the pool is surplus
        // retires.
        for (;;) {
            if (worker->signal_.WaitFor(retireIdleMs_)) return !worker->IsStopRequested();
            std::lock_guard<std::mutex> hold(lock_);
            auto parked = std::find(parked_.begin(), parked_.end(), worker);
            if (parked == parked_.end()) break;  // handed a job just now: its signal is on its way
            if (!Surplus(living_)) continue;
            parked_.erase(parked);
            --living_;
            worker->SetStopFlag();
            Wake();  // the pool's next pass deletes it
            return false;
        }
        worker->WaitForWork();
        return !worker->IsStopRequested();
    }

    // Any thread.
    int Count() const { return workers_.Count(); }
    int ParkedCount() {
        std::lock_guard<std::mutex> hold(lock_);
        return static_cast<int>(parked_.size());
    }

protected:
    enum class Trace { Create, Resume, Suspend };

    CNetPool(int maxWorkers, const CNetPoolTraceWords& words) : maxWorkers_(maxWorkers), words_(words) {}

    // Owner, before the pool runs: `count` parked workers 0 ... count-1.
    bool CreateWorkers(int count) {
        std::lock_guard<std::mutex> hold(lock_);
        for (int i = 0; i < count; ++i) {
            auto* worker = NewWorker(i);
            workers_.Add(worker);
            parked_.push_back(worker);
            ++living_;
            NetTrace::Line(TraceText(Trace::Create, i));
        }
        return workers_.Count() == count;
    }

    // Owner: stops and deletes every worker.
    void StopWorkers() {
        {
            std::lock_guard<std::mutex> hold(lock_);
            parked_.clear();
        }
        workers_.ForEach([](CThread* thread) {
            thread->SetStopFlag();
            static_cast<Worker*>(thread)->Release();
        });
        workers_.StopAll();
    }

    void Run() override {
        WriteLiveness();
        workers_.DeleteFinished();
        if (server_ == nullptr) return;
        Dispatch();
        // Jobs still waiting with no worker parked: busy workers take them
        // when they finish; one more worker is added per pass meanwhile.
        Worker* added = nullptr;
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (!parked_.empty()) {
                // Every job goes straight to a parked worker: nothing for the
                // passes to do until the next liveness line (or a retiree).
                if (workers_.Count() == living_) RestFor(UntilLiveness());
                return;
            }
            if (IsStopRequested() || !JobWaiting()) return;
            NoneParked();
            // At the most workers a waiting job stays for the first worker
            // that finishes.
            if (workers_.Count() >= maxWorkers_) return;
            Job job = TakeJob();
            if (!job) return;
            CThread* last = workers_.Last();
            added = NewWorker(last != nullptr ? last->Index() + 1 : 0);
            workers_.Add(added);
            ++living_;
            AssignLocked(added, std::move(job));
            added->started_ = true;
        }
        WakeWorker(added, true);
    }

    virtual Worker* NewWorker(int index) = 0;
    // Under lock_: the oldest waiting job, taken; empty when none waits.
    virtual Job TakeJob() = 0;
    // Under lock_: whether a job waits (it is not taken).
    virtual bool JobWaiting() = 0;
    // Under lock_: marks job as the worker's (its index on the job).
    virtual void Stamp(Worker& worker, Job& job) = 0;
    // Whether a pool of `living` workers has more than it keeps parked.
    virtual bool Surplus(int living) const = 0;
    // The liveness line's text, written under "SVRRuning"; the pool's alive
    // stamp set to now.
    virtual std::string LivenessLine(uint32_t now) = 0;
    // Before each hand-out round (the writer pool drops discarded packets).
    virtual void BeforeDispatch() {}
    // Under lock_: a job waits and no worker is parked.
    virtual void NoneParked() {}

    CThreadList workers_;
    CNetServerCore* server_ = nullptr;

private:
    std::string TraceText(Trace event, int index) const {
        const CNetPoolTraceWords::Line& line = event == Trace::Create   ? words_.create
                                               : event == Trace::Resume ? words_.resume
                                                                        : words_.suspend;
        return line.before + std::to_string(index) + line.after;
    }
    int UntilLiveness() const {
        uint32_t elapsed = CSocket::Tick() - livenessTick_;
        return elapsed < kLivenessMs ? static_cast<int>(kLivenessMs - elapsed) + 1 : 1;
    }
    void WriteLiveness() {
        uint32_t now = CSocket::Tick();
        if (livenessWritten_ && now - livenessTick_ <= kLivenessMs) return;
        livenessWritten_ = true;
        livenessTick_ = now;
        std::string line = LivenessLine(now);
        NetTrace::Line(line);
        if (server_ != nullptr) server_->Log("SVRRuning", line);
    }
    void AssignLocked(Worker* worker, Job job) {
        Stamp(*worker, job);
        worker->Assign(std::move(job));
    }
    void WakeWorker(Worker* worker, bool start) {
        if (start)
            worker->Resume();
        else
            worker->Unpark();
        if (NetTrace::IsOn()) NetTrace::Line(TraceText(Trace::Resume, worker->Index()));
    }

    const int maxWorkers_;
    const CNetPoolTraceWords words_;
    std::mutex lock_;              // guards parked_, living_ and every hand-out
    std::vector<Worker*> parked_;  // the last parked at the back
    // Workers not retiring (a retired one stays in the list until the pass
    // deletes it, and must not make others retire too).
    int living_ = 0;
    int retireIdleMs_ = kRetireIdleMs;
    uint32_t livenessTick_ = 0;
    bool livenessWritten_ = false;
};

}  // namespace Zorvik
