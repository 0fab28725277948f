#pragma once
// Requests TMap.*: map pictures uploaded and downloaded in segments through
// the frame's binary part 2 and kept in the map folder (MapFolder), their
// binding to branches and the points placed on them. Actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TMapRetrieveDitMap(Zorvik::CNetPacket* packet);
bool TMapUploadDitMap(Zorvik::CNetPacket* packet);
bool TMapDownloadDitMap(Zorvik::CNetPacket* packet);
bool TMapRemoveDitMap(Zorvik::CNetPacket* packet);
bool TMapRelateBranch(Zorvik::CNetPacket* packet);
bool TMapUnRelateBranch(Zorvik::CNetPacket* packet);
bool TMapRetrieveBranch(Zorvik::CNetPacket* packet);
bool TMapRelateDit(Zorvik::CNetPacket* packet);
bool TMapRetrieveDit(Zorvik::CNetPacket* packet);

}  // namespace Service
