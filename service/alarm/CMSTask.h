#pragma once
// One alarm to write into the alarm log (log_dvralarminfo).

#include <cstdint>
#include <string>

namespace Service::Alarm {

struct CCMSTask {
    std::string GUID;  // the alarm's AlarmInfoID
    std::string AlarmHostID;
    int32_t AlarmChannelIndex = 0;
    std::string AlarmType;
    std::string AlarmDateTime;
    int32_t AlarmStatus = 0;
};

}  // namespace Service::Alarm
