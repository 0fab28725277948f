#pragma once
// One alarm action for a recording server: what to do on which recorder and
// channel, with the recorder's address and login, and which server is to do
// it. A new task has empty texts and every number 0.

#include "service/alarm/AlarmActions.h"

#include <cstdint>
#include <string>

namespace Service::Alarm {

struct CVODTask {
    std::string ServerIP;
    int32_t ServerPort = 0;
    std::string AlarmInfoID;
    std::string RemoteHostID;
    int32_t ChannelIndex = 0;
    std::string ObjectKind;  // PlanObject::kRecorder or kChannel
    std::string ObjectID;
    std::string Device_IPAddress;
    int32_t Device_Port = 0;
    std::string Device_LoginName;
    std::string Device_Pwd;
    CAlarmActions Actions;
};

}  // namespace Service::Alarm
