#pragma once
// The service-control object of MarluneService: -i/-u install and remove its
// systemd unit; otherwise, in run mode "0", it runs the service body when
// systemd started the program.

#include "zorvik/base/Service.h"

#include <atomic>
#include <string>

namespace Service {

class PublicInfo;

class CMyService : public Zorvik::CService {
public:
    static constexpr const char* kName = "MarluneService";

    explicit CMyService(PublicInfo& info);

    // Service thread (systemd's start): Initialize, Start, then wait for the
    // stop event; stops everything in order before it returns.
    void Run() override;
    // Main thread: "-i", "/i", "\i" install; "-u", "/u", "\u" uninstall;
    // anything else starts the dispatcher.
    void ProcessCommandLine(const std::string& argument) override;

    // True when the service body could not start (the exit status says so,
    // so systemd's Restart=on-failure sees it).
    bool Failed() const { return failed_.load(); }

private:
    PublicInfo& info_;
    std::atomic<bool> failed_{false};
};

}  // namespace Service
