#pragma once
// Requests TPreviewGroup.*: a user's cycling groups (Kind "0") and
// favourites (Kind "1") and the channels of each. Actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TPreviewGroupRetrieve(Zorvik::CNetPacket* packet);
bool TPreviewGroupRetrieveByUser(Zorvik::CNetPacket* packet);
bool TPreviewGroupAdd(Zorvik::CNetPacket* packet);
bool TPreviewGroupUpdate(Zorvik::CNetPacket* packet);
bool TPreviewGroupRemove(Zorvik::CNetPacket* packet);
bool TPreviewGroupRetrieveItems(Zorvik::CNetPacket* packet);
bool TPreviewGroupUpdateItems(Zorvik::CNetPacket* packet);

}  // namespace Service
