#pragma once
// Preview groups (channels the live view shows by turns) of the logged-in user, mirrored from the service (kept in the
// preview-group table with Kind 0). GUI thread.

#include "client/model/Unit_Resource_GroupList.h"

#include <string>

namespace Client {

class TPreviewGroup {
public:
    std::string PreviewGroupID;
    std::string PreviewGroupName;
    std::string Code;
    std::string Comment;
    int Intervals = 0;
    bool Seen = false;
};

class TPreviewGroupList : public TGroupList<TPreviewGroup, 0> {
public:
    using TGroupList::TGroupList;
};

}  // namespace Client
