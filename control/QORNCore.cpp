/*
 * Builds and tears down the plug-in manager and, in init mode 1, the two service threads that work
 * on it. Init creates the manager first because the threads are constructed with it,
 * SetMessageCallBack sets the suspended threads going, and DeInit ends the threads before it
 * touches the plug-ins. A non-null manager_ is the sign of being initialised, and all three check
 * it first.
 */
#include "control/QORNCore.h"

#include "control/ControlSettings.h"

namespace Control {

CQORNCore::~CQORNCore() { DeInit(); }

void CQORNCore::Init(const std::string& dllLoadPath, int initMode) {
    if (manager_) return;
    dllLoadPath_ = dllLoadPath;
    initMode_ = initMode;
    manager_ = std::make_unique<CDDKManager>(initMode);
    if (initMode == 1) {
        CControlSettings settings = CControlSettings::Load();
        serviceAddress_ = settings.ServiceHost;
        servicePort_ = settings.ServicePort;
        hostList_ =
            std::make_unique<CRemoteHostPool>(*manager_, serviceAddress_, servicePort_, timing_.HostListCycleMs);
        report_ = std::make_unique<CHeartBeatPool>(*manager_, serviceAddress_, servicePort_, timing_.ReportMs);
    }
    manager_->LoadPlugins(dllLoadPath);
    if (initMode != 1) return;
    // Index by index, every plug-in in list order.
    for (int index = 0; index <= 5; ++index) manager_->EnableSVR(index, serviceAddress_, servicePort_);
}

void CQORNCore::DeInit() {
    if (!manager_) return;
    // Both flags are set before either wait, so the two threads wind down side by side instead of
    // one after the other.
    if (hostList_) hostList_->SetStopFlag();
    if (report_) report_->SetStopFlag();
    // No time limit: a thread ends after the exchange it is in.
    if (hostList_) hostList_->Stop(INT32_MAX);
    if (report_) report_->Stop(INT32_MAX);
    // The plug-ins are released only after both threads have ended, because the host-list thread
    // calls into them.
    manager_->DeInitAll();
    manager_->UnloadAll();
    // The host-list thread keeps a reference to the manager, so the manager is destroyed last.
    report_.reset();
    hostList_.reset();
    manager_.reset();
    serviceAddress_.clear();
    servicePort_ = 0;
}

void CQORNCore::SetMessageCallBack(intptr_t value) {
    if (!manager_) return;
    manager_->SetMessageCallBack(value);
    if (hostList_ && hostList_->IsSuspended()) hostList_->Resume();
    if (report_ && report_->IsSuspended()) report_->Resume();
}

}  // namespace Control
