/*
 * Reports the plug-ins' server addresses to the service at a fixed interval. Run is one short step
 * of the thread: it returns at once until a report is due, connects if needed, refreshes each
 * plug-in's address and sends them in one message.
 */
#include "control/HeartBeatPool.h"

#include "control/DDKManager.h"
#include "zorvik/base/StringUtils.h"
#include "zorvik/base/TimeUtils.h"

namespace Control {

CHeartBeatPool::CHeartBeatPool(CDDKManager& manager, const std::string& address, int port, int reportMs)
    : manager_(manager), address_(address), port_(port), reportMs_(reportMs) {
    SetName("HeartBeatPool");
    SetInterval(kStepMs);
}

// Stops the thread before the members that Run uses are destroyed.
CHeartBeatPool::~CHeartBeatPool() { Stop(INT32_MAX); }

void CHeartBeatPool::Run() {
    if (address_.empty()) return;
    // reported_ lets the first report go out without waiting, while lastReport_ holds no time yet.
    if (reported_ && Zorvik::GetTickCount() - lastReport_ <= static_cast<uint32_t>(reportMs_)) return;
    if (!client_) client_ = std::make_unique<CServiceClient>();
    // An unreachable service is tried again at the next step.
    if (!client_->IsConnected() && !client_->Connect(address_, port_)) return;
    pack_.Reset();
    pack_.SetFunNo("THeartBeat.ReportPluginsInfo");
    int row = 0;
    for (const auto& plugin : manager_.Plugins()) {
        // May run the plug-in's Init. If the refresh fails, the row still goes out with the last
        // known address, or an empty one and port 0.
        plugin->ReadSVRLocalInfo();
        ++row;
        pack_.AddFieldValue("ProductorID", row, plugin->DeviceID);
        pack_.AddFieldValue("IPAddress", row, plugin->ServiceIP());
        pack_.AddFieldValue("TCP_Port", row, Zorvik::IntToStr(plugin->ServicePort()));
    }
    // A failed exchange closes the connection; the next report reconnects.
    client_->Request(pack_);
    // Set whether or not the exchange succeeded, so a failed request waits the full interval; only
    // a failed connect is retried at the next step.
    lastReport_ = Zorvik::GetTickCount();
    reported_ = true;
}

}  // namespace Control
