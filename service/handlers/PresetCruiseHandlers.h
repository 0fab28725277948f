#pragma once
// Requests TPreset.* and TCruise.*: preset names and cruise tours of a
// channel's pan-tilt camera. Actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TPresetRetrieve(Zorvik::CNetPacket* packet);
bool TPresetUpdate(Zorvik::CNetPacket* packet);
bool TCruiseRetrieve(Zorvik::CNetPacket* packet);
bool TCruiseUpdate(Zorvik::CNetPacket* packet);

}  // namespace Service
