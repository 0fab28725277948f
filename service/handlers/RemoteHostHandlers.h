#pragma once
// Requests TRemoteHost.*: recorders and the channel rows that follow their
// channel count. Actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TRemoteHostAdd(Zorvik::CNetPacket* packet);
bool TRemoteHostUpdate(Zorvik::CNetPacket* packet);
bool TRemoteHostRetrieve(Zorvik::CNetPacket* packet);
bool TRemoteHostRetrieveForServer(Zorvik::CNetPacket* packet);
bool TRemoteHostRemove(Zorvik::CNetPacket* packet);
bool TRemoteHostSetIsLocked(Zorvik::CNetPacket* packet);
bool TRemoteHostSetDeviceState(Zorvik::CNetPacket* packet);

}  // namespace Service
