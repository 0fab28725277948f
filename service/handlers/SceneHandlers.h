#pragma once
// Requests TScene.*: a user's saved live-view arrangements (a window layout)
// and the object of each pane. Actor threads.

namespace Zorvik {
class CNetPacket;
}

namespace Service {

bool TSceneRetrieve(Zorvik::CNetPacket* packet);
bool TSceneRetrieveByUser(Zorvik::CNetPacket* packet);
bool TSceneAdd(Zorvik::CNetPacket* packet);
bool TSceneUpdate(Zorvik::CNetPacket* packet);
bool TSceneRemove(Zorvik::CNetPacket* packet);
bool TSceneRetrieveItems(Zorvik::CNetPacket* packet);
bool TSceneUpdateItems(Zorvik::CNetPacket* packet);

}  // namespace Service
