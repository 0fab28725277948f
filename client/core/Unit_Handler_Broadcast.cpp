/*
 * Sends the broadcast commands to the control, once for each device kind, and remembers in hosts_
 * which recorders take part. Start opens the broadcast for all kinds before it adds recorders, and
 * does nothing while one is running. Stop goes to all kinds and forgets the recorders.
 */
#include "client/core/Unit_Handler_Broadcast.h"

#include "client/core/Unit_Handler_PublicInfo.h"

#include <algorithm>

namespace Client {

void TBroadcast::Start(int samplingRate, const std::vector<const TRemoteHost*>& hosts) {
    if (broadcasting_) return;
    Lib::TZorvikPack pack;
    pack.SetFieldAsInteger(1, "SamplingRate", samplingRate);
    std::string body = pack.GetText();
    info_.DDKList.ForEach(
        [&](TDDKObject& kind) { info_.Control.QORN_CallFuction(kind.DeviceKey, "RTV_Broadcast", body); });
    broadcasting_ = true;
    hosts_.clear();
    AddHosts(hosts);
}

// Builds one pack per kind, with a record for each recorder of that kind. rec counts only the
// matches, so records stay gapless: of recorders A, B, C with B of another kind, A becomes record
// 1 and C record 2. A kind without a match gets no command.
void TBroadcast::SendHosts(const char* command, const std::vector<const TRemoteHost*>& hosts) {
    info_.DDKList.ForEach([&](TDDKObject& kind) {
        Lib::TZorvikPack pack;
        int rec = 0;
        for (const TRemoteHost* host : hosts) {
            if (host->ProductorID != kind.DeviceID) continue;
            ++rec;
            Lib::TZorvikPack block;
            block.LoadFromText(host->DeviceBlock(info_, kind.DeviceKey, 0, false));
            for (const std::string& name : block.FieldDefs())
                pack.SetFieldValue(rec, name, block.FieldByName(1, name).AsString());
        }
        if (rec > 0) info_.Control.QORN_CallFuction(kind.DeviceKey, command, pack.GetText());
    });
}

void TBroadcast::AddHosts(const std::vector<const TRemoteHost*>& hosts) {
    if (hosts.empty()) return;
    SendHosts("RTV_BroadcastAddHost", hosts);
    for (const TRemoteHost* host : hosts) hosts_.push_back(host->RemoteHostID);
}

void TBroadcast::RemoveHosts(const std::vector<const TRemoteHost*>& hosts) {
    if (hosts.empty()) return;
    SendHosts("RTV_BroadcastDelHost", hosts);
    // Erases every entry with this ID, so a recorder added twice is gone after one removal.
    for (const TRemoteHost* host : hosts) std::erase(hosts_, host->RemoteHostID);
}

void TBroadcast::Stop() {
    info_.DDKList.ForEach(
        [&](TDDKObject& kind) { info_.Control.QORN_CallFuction(kind.DeviceKey, "RTV_StopBroadcast", ""); });
    broadcasting_ = false;
    hosts_.clear();
}

bool TBroadcast::IsHostInBroadcast(const std::string& remoteHostId) const {
    return std::find(hosts_.begin(), hosts_.end(), remoteHostId) != hosts_.end();
}

}  // namespace Client
