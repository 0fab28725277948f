#pragma once
// The device-state poller: every 10 s (the first time at once) it reloads
// the server programs and asks the service for the online state and disk
// report of every recorder; recorders missing from the answer and all
// channels of unknown recorders show state 0.
//
// Poll: the poller's thread (tests call it directly). SetPeriod: any thread.

#include "client/core/Unit_Handler_ClientThread.h"
#include "client/lib/ZorvikPack.h"

#include <chrono>
#include <atomic>

namespace Client {

class TPublicInfo;

class TRemoteState : public TClientThread {
public:
    explicit TRemoteState(TPublicInfo& info) : TClientThread(100), info_(info) {}
    ~TRemoteState() override { Stop(); }

    void SetPeriod(std::chrono::milliseconds period) { periodMs_ = period.count(); }

    // False when it was not yet time, or shut-down has begun.
    bool Poll();
    // Applies one answer (ErrNo 1) to the recorder and channel lists.
    void ApplyStates(Lib::TZorvikPack& pack);

protected:
    void Step() override { Poll(); }

private:
    TPublicInfo& info_;
    std::atomic<long long> periodMs_{10000};
    bool polled_ = false;
    std::chrono::steady_clock::time_point lastPoll_;
};

}  // namespace Client
