#pragma once
// Preview groups (channels the live view shows by turns) of the logged-in user, mirrored from the service (kept in the
// preview-group table with Kind 0). GUI thread.

#include "client/Unit_Resource_List.h"

#include <string>

namespace Client {

class TPublicInfo;

class TPreviewGroup {
public:
    std::string PreviewGroupID;
    std::string PreviewGroupName;
    std::string Code;
    std::string Comment;
    int Intervals = 0;
    bool Seen = false;
};

class TPreviewGroupList : public TResourceList<TPreviewGroup> {
public:
    static constexpr int kKind = 0;

    explicit TPreviewGroupList(TPublicInfo& info) : info_(info) {}

    TPreviewGroup* FindByID(const std::string& id);
    int Retrieve();
    // On success item gets its new id and the list owns it.
    int Add(TPreviewGroup* item);
    int Update(const TPreviewGroup& item);
    int Remove(TPreviewGroup* item);

private:
    TPublicInfo& info_;
};

}  // namespace Client
