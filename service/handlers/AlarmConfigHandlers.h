#pragma once
// Requests on the alarm plans and their time templates:
// TAlarmConfig.RetrieveItems, UpdateItems, RetrieveTemplate, UpdateTemplate.
// The alarm linkage rereads both tables every 10 seconds. Actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TAlarmConfig_RetrieveItems(Zorvik::CNetPacket* packet);
bool TAlarmConfig_UpdateItems(Zorvik::CNetPacket* packet);
bool TAlarmConfig_RetrieveTemplate(Zorvik::CNetPacket* packet);
bool TAlarmConfig_UpdateTemplate(Zorvik::CNetPacket* packet);

}  // namespace Service
