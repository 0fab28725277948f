#pragma once
// The installation's server programs (media relay, recording, device
// state, alarm, address registration). StorageWhere is held with single
// backslashes; on the wire every backslash is doubled.
//
// Retrieve: GUI thread and the device-state poller's thread; it holds the
// lock only while it applies the answer. Add, Update, Remove: GUI thread.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResourceHost;

class TSoftServer {
public:
    std::string SoftServerID;
    std::string SoftServerName;
    int SoftServerKind = 0;
    std::string IPAddress;
    int TCP_Port = 0;
    std::string PluginsKind;
    int WhetherUseMediaService = 0;
    int WhetherUseVodService = 0;
    int WhetherUseDeviceStateService = 0;
    int WhetherUseAlarmService = 0;
    int WhetherUseWayhubService = 0;
    std::string DriverInfo;
    std::string StorageWhere;
    std::string StorageHow;
    int FileSize = 0;
    std::string Comments;
    bool Seen = false;
};

class TSoftServerList : public TResourceList<TSoftServer> {
public:
    // A list that only holds servers to remove needs no service.
    TSoftServerList() = default;
    explicit TSoftServerList(TResourceHost& info) : info_(&info) {}

    TSoftServer* FindByID(const std::string& id);
    TSoftServer* FindByKind(const std::string& ipAddress, const std::string& pluginsKind);
    int Retrieve();
    // On success server gets its new id and the list owns it.
    int Add(TSoftServer* server);
    int Update(const TSoftServer& server);
    // Removes every server of servers from this list; servers keeps its own objects.
    int Remove(TSoftServerList& servers);

    static std::string DoubleBackslashes(const std::string& text);
    static std::string SingleBackslashes(const std::string& text);

private:
    TResourceHost* info_ = nullptr;
};

}  // namespace Client
