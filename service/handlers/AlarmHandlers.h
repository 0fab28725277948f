#pragma once
// Requests on alarm records (TAlarm.Deal, UpdateAlarmInfo, RetrieveAlarmInfo)
// and on the link objects of alarm plans (TAlarmConfig.RetrieveLinkObject,
// UpdateLinkObject). Actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TAlarmConfigRetrieveLinkObject(Zorvik::CNetPacket* packet);
bool TAlarmConfigUpdateLinkObject(Zorvik::CNetPacket* packet);
bool TAlarmDeal(Zorvik::CNetPacket* packet);
bool TAlarmUpdateAlarmInfo(Zorvik::CNetPacket* packet);
bool TAlarmRetrieveAlarmInfo(Zorvik::CNetPacket* packet);

}  // namespace Service
