#include "client/core/Unit_Handler_RemoteState.h"

#include "client/core/Unit_Handler_PublicInfo.h"

#include <map>

namespace Client {

bool TRemoteState::Poll() {
    if (info_.Closing) return false;
    auto now = std::chrono::steady_clock::now();
    if (polled_ && now - lastPoll_ < std::chrono::milliseconds(periodMs_.load())) return false;
    // A server program added or changed from another client becomes known here.
    info_.SoftServerList.Retrieve();
    polled_ = true;
    lastPoll_ = now;
    Lib::TZorvikPack pack;
    pack.SetFunNo("TMonitor.Retrieve_RemoteHostInfo");
    if (info_.SendRequest(pack)) ApplyStates(pack);
    return true;
}

void TRemoteState::ApplyStates(Lib::TZorvikPack& pack) {
    // One list lock at a time: the channel list's Retrieve looks recorders up
    // while it holds its own lock, so holding both here in the other order
    // could deadlock with it.
    std::map<std::string, int> status;
    {
        std::lock_guard hosts(info_.RemoteHostList.Mutex());
        info_.RemoteHostList.ForEach([](TRemoteHost& host) { host.MaintainStatus = 0; });
        for (int rec = 1; rec <= pack.RecordCount(); ++rec) {
            if (TRemoteHost* host = info_.RemoteHostList.FindByID(pack.FieldByName(rec, "RemoteHostID").AsString())) {
                host->MaintainStatus = pack.FieldByName(rec, "Status").AsInteger();
                host->DiskInfo = pack.FieldByName(rec, "DiskInfo").AsString();
            }
        }
        info_.RemoteHostList.ForEach([&](TRemoteHost& host) { status[host.RemoteHostID] = host.MaintainStatus; });
    }
    std::lock_guard channels(info_.RemoteChannelList.Mutex());
    info_.RemoteChannelList.ForEach([&](TRemoteChannel& channel) {
        auto at = status.find(channel.RemoteHostID);
        channel.WorkState = at == status.end() ? 0 : at->second;
    });
}

}  // namespace Client
