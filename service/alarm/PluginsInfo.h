#pragma once
// One server program that announced where it accepts alarm actions for one
// device make.

#include <atomic>
#include <cstdint>
#include <string>

namespace Service::Alarm {

struct CPluginsInfo {
    std::string ProductorID;
    std::string IPAddress;
    std::atomic<int32_t> TCP_Port{0};
    std::atomic<bool> Seen{true};
};

}  // namespace Service::Alarm
