#pragma once
// The heartbeat lists of the running alarm linkage, behind the interface the
// heartbeat and monitor handlers use. Built only where the alarm linkage is
// part of the service.

#if __has_include("service/alarm/AlarmLinkage.h")
#define MARLUNE_ALARM_LINKAGE 1

#include "service/handlers/HeartBeatLists.h"

namespace Service {

namespace Alarm {
class CAlarmLinkage;
}

class CLinkageHeartBeatLists : public IHeartBeatLists {
public:
    explicit CLinkageHeartBeatLists(Alarm::CAlarmLinkage& linkage) : linkage_(linkage) {}

    // Any thread.
    void AddAlarm(const AlarmReport& alarm) override;
    bool TouchOrAddUser(const OnlineUserEntry& user) override;
    void WriteOnlineUsers(Zorvik::CPack& answer) override;
    void ClearPluginsSeen() override;
    void ReportPlugins(const std::string& productorID, const std::string& address, int port) override;

private:
    Alarm::CAlarmLinkage& linkage_;
};

}  // namespace Service

#endif
