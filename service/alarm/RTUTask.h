#pragma once
// One message for the message server.

#include <cstdint>
#include <string>

namespace Service::Alarm {

struct CRTUTask {
    std::string ServerIP;
    int32_t ServerPort = 0;
    std::string GUID;
    int32_t HostID = 0;
    std::string Num1;
    std::string Num2;
    std::string Num3;
    int32_t alarmkind = 0;
};

}  // namespace Service::Alarm
