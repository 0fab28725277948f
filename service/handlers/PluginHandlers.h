#pragma once
// Requests TPlugins.* (the device makes, models and alarm kinds the plug-ins
// serve) and TDeviceAffixInfoTemplate.* (named sets of a recorder's purchase
// details). Actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TPluginsRetrieve(Zorvik::CNetPacket* packet);
bool TPluginsRetrieveDeviceAlarmKind(Zorvik::CNetPacket* packet);
bool TDeviceAffixInfoTemplateRetrieve(Zorvik::CNetPacket* packet);
bool TDeviceAffixInfoTemplateAdd(Zorvik::CNetPacket* packet);
bool TDeviceAffixInfoTemplateUpdate(Zorvik::CNetPacket* packet);
bool TDeviceAffixInfoTemplateRemove(Zorvik::CNetPacket* packet);

}  // namespace Service
