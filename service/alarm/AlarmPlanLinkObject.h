#pragma once
// One action linked to an alarm plan: record, take snapshots or move to a
// preset on another channel, or switch an alarm output of a recorder. A row
// of AlarmConfig_Link with the linked recorder's address and login.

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
    int32_t IsSoundAlarm = 0;
    int32_t IsScrot = 0;
    int32_t ScrotNumber = 0;
    int32_t ScrotInterval = 0;
    int32_t IsVideo = 0;
    int32_t VideoMinutes = 0;
    int32_t IsPTZPreset = 0;
    int32_t PTZPreset = 0;
    int32_t IsMessage = 0;
    int32_t IsRealplay = 0;
    int32_t RealplayModel = 0;
    int32_t IsAlarmOutPut = 0;
    int32_t AlarmOutChannelIndex = 0;
    int32_t AlarmOutState = 0;
};

}  // namespace Service::Alarm
