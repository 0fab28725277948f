#pragma once
// Members of favourites: one list holds the members of every
// arrangement; each operation works on one arrangement. GUI thread.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResourceHost;

class TFavoriteItem {
public:
    std::string PreviewGroupID;
    std::string ChannelID;
    bool Seen = false;
};

class TFavoriteItemList : public TResourceList<TFavoriteItem> {
public:
    // A list that only holds members to send needs no service.
    TFavoriteItemList() = default;
    explicit TFavoriteItemList(TResourceHost& info) : info_(&info) {}

    TFavoriteItem* Find(const std::string& groupId, const std::string& channelId);
    int RetrieveItems(const std::string& groupId);
    // The service replaces every member of groupId by members (which stay with the caller).
    int UpdateItems(TFavoriteItemList& members, const std::string& groupId);

private:
    TResourceHost* info_ = nullptr;
};

}  // namespace Client
