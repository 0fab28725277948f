#pragma once
// Heartbeat and alarm receiver: one connection of its own to the service.
// It announces the operator online ("THeartBeat.OnlineUser"), repeats that
// every 10 s, and reads the alarms the service pushes on the same
// connection; alarms of known recorders and kinds whose recorder or channel
// is armed go to the alarm queue.
//
// SetServer, SetTimings: before Resume. The rest runs on its own thread.

#include "client/core/Unit_Handler_ClientThread.h"
#include "client/lib/ZorvikTCPClient.h"

#include <chrono>
#include <string>

namespace Client {

class TPublicInfo;

class TActorPool : public TClientThread {
public:
    static constexpr int kConnectSeconds = 10;
    static constexpr int kSendSeconds = 3;

    explicit TActorPool(TPublicInfo& info);
    ~TActorPool() override { Stop(); }

    void SetServer(const std::string& host, int port);
    // Heartbeat period and the longest wait for a push, at least 1 s (tests
    // shorten the period).
    void SetTimings(std::chrono::milliseconds heartbeat, int receiveSeconds);
    bool Online() const { return !needLogin_.load(); }

    // Queues the alarms of one pushed body that pass the checks; the number queued.
    int QueueAlarms(Zorvik::TZorvikPack& pack);

protected:
    void Step() override;

private:
    bool SendHeartbeat();

    TPublicInfo& info_;
    Zorvik::TZorvikTCPClient client_;
    Zorvik::TZorvikPack pack_;
    std::string host_;
    int port_ = 0;
    std::atomic<bool> needLogin_{true};
    std::chrono::steady_clock::time_point lastHeartbeat_ = std::chrono::steady_clock::now();
    std::chrono::milliseconds heartbeat_{10000};
    int receiveSeconds_ = 3;
};

}  // namespace Client
