#pragma once
// One alarm plan that is active today: a row of AlarmLinkConfig with the
// time segments of today's template and its recorder's address and login.
// Numbers come from decimal text (leading digits; 0 when there are none).

#include "service/alarm/AlarmActions.h"

#include <cstdint>
#include <string>

namespace Service::Alarm {

struct CAlarmPlan {
    std::string ID;
    std::string ObjectKind;  // PlanObject::kChannel or kRecorder
    std::string ObjectID;
    std::string RemoteHostID;
    int32_t ChannelIndex = 0;  // -1 for a recorder plan
    std::string RemoteIP;
    int32_t RemotePort = 0;
    std::string LoginName;
    std::string LoginPwd;
    std::string AlarmKind;
    int32_t status = 0;
    int32_t cyckind = 0;
    std::string TaskStr1;
    std::string TaskStr2;
    std::string TaskStr3;
    std::string TaskStr4;
    bool Seen = true;
    int32_t IsTextAlarm = 0;
    std::string TextAlarmContext;
    CAlarmActions Actions;
};

}  // namespace Service::Alarm
