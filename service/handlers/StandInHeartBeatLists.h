#pragma once
// The heartbeat lists kept in memory with the linkage's rules, used while no
// alarm linkage is installed: online users drop out 30 s after their last
// heartbeat, plug-in entries stay for the life of the process, alarms wait
// in arrival order.

#include "service/handlers/HeartBeatLists.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace Service {

class CStandInHeartBeatLists : public IHeartBeatLists {
public:
    static constexpr uint32_t UserTimeoutMs = 30000;

    struct PluginEntry {
        std::string ProductorID;
        std::string IPAddress;
        int TCP_Port = 0;
        bool Seen = true;
    };

    // Any thread.
    void AddAlarm(const AlarmReport& alarm) override;
    bool TouchOrAddUser(const OnlineUserEntry& user) override;
    void WriteOnlineUsers(Zorvik::CPack& answer) override;
    void ClearPluginsSeen() override;
    void ReportPlugins(const std::string& productorID, const std::string& address, int port) override;

    // Any thread: copies for inspection.
    std::vector<AlarmReport> Alarms() const;
    std::vector<PluginEntry> Plugins() const;
    size_t UserCount() const;

private:
    struct User {
        OnlineUserEntry Entry;
        uint32_t LastHeartbeat = 0;
    };
    void PurgeExpired(uint32_t now);

    mutable std::mutex alarmLock_;
    std::deque<AlarmReport> alarms_;  // guarded by alarmLock_
    mutable std::mutex userLock_;
    std::vector<User> users_;  // guarded by userLock_
    mutable std::mutex pluginLock_;
    std::vector<PluginEntry> plugins_;  // guarded by pluginLock_
};

}  // namespace Service
