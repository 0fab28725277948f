#pragma once
// What each pane of a scene shows: ObjectKind 0 a channel (ObjectID its
// ChannelID), 1 a preview group (ObjectID its PreviewGroupID). Keyed by
// (SceneID, WindowsIndex). GUI thread.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResourceHost;

class TSceneItem {
public:
    std::string SceneID;
    int WindowsIndex = 0;
    std::string ObjectID;
    int ObjectKind = 0;
    bool Seen = false;
};

class TSceneItemList : public TResourceList<TSceneItem> {
public:
    // A list that only holds members to send needs no service.
    TSceneItemList() = default;
    explicit TSceneItemList(TResourceHost& info) : info_(&info) {}

    TSceneItem* Find(const std::string& sceneId, int windowsIndex);
    int RetrieveItems(const std::string& sceneId);
    // The service replaces every member of sceneId by members (which stay with the caller).
    int UpdateItems(TSceneItemList& members, const std::string& sceneId);

private:
    TResourceHost* info_ = nullptr;
};

}  // namespace Client
