#pragma once
// The report thread: every 100 s tells the service at which address each
// plug-in's own server part listens (THeartBeat.ReportPluginsInfo).

#include "control/ServiceClient.h"
#include "zorvik/base/Pack.h"
#include "zorvik/base/Thread.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Control {

class CDDKManager;

class CHeartBeatPool : public Zorvik::CThread {
public:
    static constexpr int kReportMs = 100000;
    static constexpr int kStepMs = 100;

    // Created suspended; the manager outlives the thread.
    CHeartBeatPool(CDDKManager& manager, const std::string& address, int port, int reportMs = kReportMs);
    // Any thread but its own: stops the thread and waits for it.
    ~CHeartBeatPool() override;

protected:
    void Run() override;

private:
    CDDKManager& manager_;
    const std::string address_;
    const int port_;
    const int reportMs_;
    std::unique_ptr<CServiceClient> client_;
    Zorvik::CPack pack_;
    bool reported_ = false;
    uint32_t lastReport_ = 0;
};

}  // namespace Control
