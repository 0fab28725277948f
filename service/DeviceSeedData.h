#pragma once
// The device kind that a fresh installation can drive at once: the simulated
// device plug-in (Plug-Ins/Sim), with its maker and the alarm kinds it raises.
// Its DeviceID is the ProductorID its recorders carry.

#include <string>

namespace Zorvik {
class CDBLinkerPool;
}

namespace Service {

class CDeviceSeedData {
public:
    static constexpr const char* kSimVenderID = "100";
    static constexpr const char* kSimVenderName = "模拟设备厂商";
    static constexpr const char* kSimProductorID = "100";
    static constexpr const char* kSimProductorName = "模拟设备";

    // Start-up thread or a request actor, with the default data. Adds the
    // simulated device's Vender, Productor and DeviceAlarmKind rows that are
    // missing; rows already there are left as they are. False when a
    // statement failed.
    static bool Ensure(Zorvik::CDBLinkerPool& pool);
};

}  // namespace Service
