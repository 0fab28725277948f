#pragma once
// The control's core: the plug-in manager and, in init mode 1, the two
// service-link threads. The dispatch functions drive one process-wide core.

#include "control/DDKManager.h"
#include "control/HeartBeatPool.h"
#include "control/RemoteHostPool.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Control {

class CQORNCore {
public:
    // Cycle lengths of the two threads (tests shorten them).
    struct Timing {
        int HostListCycleMs = CRemoteHostPool::kCycleMs;
        int ReportMs = CHeartBeatPool::kReportMs;
    };

    CQORNCore() = default;
    explicit CQORNCore(const Timing& timing) : timing_(timing) {}
    ~CQORNCore();

    // Host thread. Loads the plug-ins of folder/Plug-Ins; in mode 1 creates
    // the threads (suspended) and tells every plug-in the service address.
    // Nothing when already initialised.
    void Init(const std::string& dllLoadPath, int initMode);
    // Host thread. Ends the threads, de-initialises and releases the
    // plug-ins. Nothing when not initialised.
    void DeInit();
    // Host thread: the callback to every plug-in; in mode 1 the threads run.
    void SetMessageCallBack(intptr_t value);

    bool IsInitialised() const { return manager_ != nullptr; }
    CDDKManager* Manager() const { return manager_.get(); }
    int InitMode() const { return initMode_; }
    const std::string& ServiceAddress() const { return serviceAddress_; }
    int ServicePort() const { return servicePort_; }
    CRemoteHostPool* HostListThread() const { return hostList_.get(); }
    CHeartBeatPool* ReportThread() const { return report_.get(); }

private:
    Timing timing_;
    int initMode_ = 0;
    std::string dllLoadPath_;
    std::unique_ptr<CDDKManager> manager_;
    std::unique_ptr<CRemoteHostPool> hostList_;
    std::unique_ptr<CHeartBeatPool> report_;
    std::string serviceAddress_;
    int servicePort_ = 0;
};

}  // namespace Control
