#pragma once
// Heartbeat and alarm receiver: one connection of its own to the service.
// It announces the operator online ("THeartBeat.OnlineUser"), repeats that
// every 10 s, and reads the alarms the service pushes on the same
// connection; alarms of known recorders and kinds whose recorder or channel
// is armed go to the alarm queue.
//
// When the service no longer knows the session (it answers the heartbeat
// "51", or the connection comes back after a loss, as after a restart of the
// service), the receiver logs the operator in again with the session's code
// and password digest, once, and carries on; a refused login is shown to the
// operator as a pop-up and not tried again.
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
    // The service's answer to a request of a session it does not know.
    static constexpr int kNoRight = 51;

    explicit TActorPool(TPublicInfo& info);
    ~TActorPool() override { Stop(); }

    void SetServer(const std::string& host, int port);
    // Heartbeat period and the longest wait for a push, at least 1 s (tests
    // shorten the period).
    void SetTimings(std::chrono::milliseconds heartbeat, int receiveSeconds);
    bool Online() const { return !needLogin_.load(); }
    // Logins made again after a lost session, and those the service refused.
    int Relogins() const { return relogins_.load(); }
    int ReloginsRefused() const { return refused_.load(); }

    // Queues the alarms of one pushed body that pass the checks; the number queued.
    int QueueAlarms(Lib::TZorvikPack& pack);

protected:
    void Step() override;

private:
    bool SendHeartbeat();
    // The session is gone (and with connectionLost the connection too): the
    // next step connects and logs in again before its heartbeat.
    void SessionLost(bool connectionLost);
    // False when the service did not answer (the next step tries again).
    bool Relogin();

    TPublicInfo& info_;
    Lib::TZorvikTCPClient client_;
    Lib::TZorvikPack pack_;
    std::string host_;
    int port_ = 0;
    std::atomic<bool> needLogin_{true};
    bool wasOnline_ = false;
    bool sessionLost_ = false;
    bool gaveUp_ = false;
    std::atomic<int> relogins_{0};
    std::atomic<int> refused_{0};
    std::chrono::steady_clock::time_point lastHeartbeat_ = std::chrono::steady_clock::now();
    std::chrono::milliseconds heartbeat_{10000};
    int receiveSeconds_ = 3;
};

}  // namespace Client
