#pragma once
// One action linked to an alarm plan: record, take snapshots or move to a
// preset on another channel, or switch an alarm output of a recorder. A row
// of AlarmConfig_Link with the linked recorder's address and login.

#include "service/alarm/AlarmActions.h"

#include <cstdint>
#include <string>

namespace Service::Alarm {

struct CAlarmPlanLinkObject {
    std::string ID;  // the plan's ID
    std::string BranchID;
    std::string RemoteHostID;
    std::string ChannelID;
    int32_t ChannelIndex = 0;
    std::string BindingVodSvrID;
    std::string RemoteIP;
    int32_t RemotePort = 0;
    std::string LoginName;
    std::string LoginPwd;
    bool Seen = true;
    CAlarmActions Actions;
};

}  // namespace Service::Alarm
