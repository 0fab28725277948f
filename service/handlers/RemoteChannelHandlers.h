#pragma once
// Requests TRemoteChannel.*: single channels of a recorder. Actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TRemoteChannelRetrieve(Zorvik::CNetPacket* packet);
bool TRemoteChannelAdd(Zorvik::CNetPacket* packet);
bool TRemoteChannelUpdate(Zorvik::CNetPacket* packet);
bool TRemoteChannelRemove(Zorvik::CNetPacket* packet);
bool TRemoteChannelSetIsLocked(Zorvik::CNetPacket* packet);

}  // namespace Service
