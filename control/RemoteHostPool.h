#pragma once
// The host-list thread: every cycle (10 s) asks the service, for every
// plug-in, for the recorders of its device kind and for today's recording
// tasks, and passes each answer on when it differs from the last one passed.

#include "control/ServiceClient.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/Thread.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace Control {

class CDDKManager;
class CDDKPlugin;

class CRemoteHostPool : public Zorvik::CThread {
public:
    static constexpr int kCycleMs = 10000;
    static constexpr int kStepMs = 100;

    // Created suspended; the manager outlives the thread.
    CRemoteHostPool(CDDKManager& manager, const std::string& address, int port, int cycleMs = kCycleMs);
    // Any thread but its own: stops the thread and waits for it.
    ~CRemoteHostPool() override;

    // 1 Monday to 7 Sunday, of a broken-down local time. Any thread.
    static int WeekIndexOf(const struct tm& local);

protected:
    void Run() override;

private:
    // Sends request funNo once for every plug-in, its fields added by fill,
    // and hands take each answer's text that came with ErrNo 1.
    void AskForEachPlugin(const char* funNo, const std::function<void(CDDKPlugin&)>& fill,
                          const std::function<void(CDDKPlugin&, const std::string&)>& take);
    void RetrieveForServer();
    void GetVodTask();
    // Connects when needed; false when the service cannot be reached.
    bool EnsureConnected();

    CDDKManager& manager_;
    const std::string address_;
    const int port_;
    const int cycleMs_;
    CServiceClient client_;
    Zorvik::CPack pack_;
    bool cycled_ = false;
    uint32_t lastCycle_ = 0;
};

}  // namespace Control
