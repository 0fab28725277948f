/*
 * Maps a device make to the servers that announced it. A make may have several entries, one per
 * address, and a lookup takes the earliest added.
 */
#include "service/alarm/PluginsInfoList.h"

namespace Service::Alarm {

void CPluginsInfoList::ClearSeen() {
    Zorvik::CAutoLock hold(GetLock());
    for (const std::unique_ptr<CPluginsInfo>& info : *this) info->Seen = false;
}

CPluginsInfo* CPluginsInfoList::Update(const std::string& productorID, const std::string& ipAddress) {
    Zorvik::CAutoLock hold(GetLock());
    for (const std::unique_ptr<CPluginsInfo>& info : *this) {
        // The port is not part of the key, so a server that reports a new port updates its entry.
        // The returned pointer outlives the lock because growing the vector moves only the owning
        // pointers, not the entries.
        if (info->ProductorID == productorID && info->IPAddress == ipAddress) return info.get();
    }
    return nullptr;
}

void CPluginsInfoList::ReportServer(const std::string& productorID, const std::string& ipAddress, int32_t port) {
    // Held across search and append, so two reports of a new pair cannot both add it; Update locks
    // again inside.
    Zorvik::CAutoLock hold(GetLock());
    if (CPluginsInfo* info = Update(productorID, ipAddress)) {
        info->TCP_Port = port;
        info->Seen = true;
        return;
    }
    auto info = std::make_unique<CPluginsInfo>();
    info->ProductorID = productorID;
    info->IPAddress = ipAddress;
    info->TCP_Port = port;
    info->Seen = true;
    push_back(std::move(info));
}

bool CPluginsInfoList::FindServer(const std::string& productorID, std::string& ip, int32_t& port) const {
    Zorvik::CAutoLock hold(GetLock());
    for (const std::unique_ptr<CPluginsInfo>& info : *this) {
        if (info->ProductorID == productorID) {
            ip = info->IPAddress;
            port = info->TCP_Port;
            return true;
        }
    }
    return false;
}

}  // namespace Service::Alarm
