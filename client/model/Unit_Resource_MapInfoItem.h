#pragma once
// The points placed on maps: ObjectKind 0 a branch, 1 a channel, at X, Y
// pixels from the picture's top left corner. GUI thread; Find from any.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResourceHost;

class TMapInfoItem {
public:
    std::string MapID;
    std::string ObjectID;
    int ObjectKind = 0;
    int X = 0;
    int Y = 0;
    bool Seen = false;
};

class TMapInfoItemList : public TResourceList<TMapInfoItem> {
public:
    // A list that only holds points to send needs no service.
    TMapInfoItemList() = default;
    explicit TMapInfoItemList(TResourceHost& info) : info_(&info) {}

    TMapInfoItem* Find(const std::string& objectId, int objectKind);
    // The list ends up holding exactly the answer's points, as new objects.
    int Retrieve();
    // Replaces the points of mapId by items (which stay with the caller).
    int RelateDit(const std::string& mapId, TMapInfoItemList& items);

private:
    TResourceHost* info_ = nullptr;
};

}  // namespace Client
