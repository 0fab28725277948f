#pragma once
// Members of preview groups: one list holds the members of every
// arrangement; each operation works on one arrangement. GUI thread.

#include "client/model/Unit_Resource_List.h"

#include <string>

namespace Client {

class TResourceHost;

class TPreviewGroupItem {
public:
    std::string PreviewGroupID;
    std::string ChannelID;
    bool Seen = false;
};

class TPreviewGroupItemList : public TResourceList<TPreviewGroupItem> {
public:
    // A list that only holds members to send needs no service.
    TPreviewGroupItemList() = default;
    explicit TPreviewGroupItemList(TResourceHost& info) : info_(&info) {}

    TPreviewGroupItem* Find(const std::string& groupId, const std::string& channelId);
    int RetrieveItems(const std::string& groupId);
    // The service replaces every member of groupId by members (which stay with the caller).
    int UpdateItems(TPreviewGroupItemList& members, const std::string& groupId);

private:
    TResourceHost* info_ = nullptr;
};

}  // namespace Client
