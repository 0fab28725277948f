#pragma once
// The device-state poller: every 10 s (the first time at once) it reloads
// the server programs and asks the service for the online state and disk
// report of every recorder; recorders missing from the answer and all
// channels of unknown recorders show state 0.
//
// Poll: the poller's thread (tests call it directly).

#include "client/core/Unit_Handler_ClientThread.h"
#include "client/lib/ZorvikPack.h"

#include <chrono>
#include <functional>

namespace Client {

class TPublicInfo;

class TRemoteState : public TClientThread {
public:
    explicit TRemoteState(TPublicInfo& info) : TClientThread(100), info_(info) {}
    ~TRemoteState() override { Stop(); }

    // Reloads the server programs before each poll (set by the owner of that list).
    std::function<void()> ReloadServers;
    void SetPeriod(std::chrono::milliseconds period) { period_ = period; }

    // False when it was not yet time, or shut-down has begun.
    bool Poll();
    // Applies one answer (ErrNo 1) to the recorder and channel lists.
    void ApplyStates(Zorvik::TZorvikPack& pack);

protected:
    void Step() override { Poll(); }

private:
    TPublicInfo& info_;
    std::chrono::milliseconds period_{10000};
    bool polled_ = false;
    std::chrono::steady_clock::time_point lastPoll_;
};

}  // namespace Client
